// The similarity of messages by which whatsnew diff pairs an edited line.
#include <gtest/gtest.h>

#include <string>

#include "diff/Similarity.h"

namespace {

using whatsnew::diff::BytePairs;
using whatsnew::diff::Similarity;

TEST(SimilarityTest, DiceOfTheBytePairs) {
  const std::string head(BytePairs::kComparedBytes, 'x');
  struct Case {
    const char* name;
    std::string a;
    std::string b;
    double similarity;
  } cases[] = {
      {"equal", "Faster export", "Faster export", 1},
      {"equal without pairs", "a", "a", 1},
      {"both empty", "", "", 1},
      {"one empty", "", "ab", 0},
      {"one byte", "a", "ab", 0},
      {"nothing shared", "ab", "cd", 0},
      // ni gh ht and na ac ch ht share ht: 2 * 1 / (4 + 4).
      {"one pair of four", "night", "nacht", 0.25},
      // Each pair counts as often as it stands: aa aa against aa.
      {"repeated pairs", "aaa", "aa", 2.0 / 3},
      {"only the head is compared", head + "tail", head + "other end", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(Similarity(c.a, c.b), c.similarity);
    EXPECT_DOUBLE_EQ(Similarity(c.b, c.a), c.similarity);
  }
}

// A text's pairs are made once and weighed against many: pairs made again in
// the room of others weigh the same as fresh ones.
TEST(SimilarityTest, PairsMadeAgainWeighAsFreshOnes) {
  const std::string texts[] = {"Faster export of large catalogs", "", "Export is faster", "E"};
  BytePairs reused;
  for (const std::string& a : texts) {
    reused.Assign(a);
    for (const std::string& b : texts) {
      SCOPED_TRACE(a + " / " + b);
      EXPECT_DOUBLE_EQ(Similarity(reused, BytePairs(b)), Similarity(a, b));
    }
  }
}

}  // namespace
