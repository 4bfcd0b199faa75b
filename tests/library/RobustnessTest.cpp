// Arbitrary bytes as a What's New text: loading never fails and leaves a
// well-formed list; invalid UTF-8 is carried as U+FFFD.
#include <gtest/gtest.h>

#include <set>

#include "LibraryTestSupport.h"

namespace libtest {
namespace {

using zelmtest::ToStd;
using zelmtest::U8;

// Damaged and extreme texts go through the same loading path as ordinary ones, and the checks ask
// for structure instead of exact content: no exception, every key once in the order, and the four
// sections present. A second test fixes what invalid bytes turn into. The constant is U+FFFD in
// UTF-8, three bytes that stand in for one bad byte such as FF.
const std::string kReplacement = "\xEF\xBF\xBD";

std::string Repeat(const std::string& text, std::size_t times) {
  std::string result;
  result.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) result += text;
  return result;
}

// Every key of the order names an item and stands once, "UNREVIEWED" first,
// and every item is in the order.
void ExpectWellFormed(FeatureListData& list) {
  const auto& order = list.GetOrderedFeatureKeys();
  // The fatal check protects front() below; it leaves only this helper, and the calling test goes
  // on.
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(ToStd(order.front()), "UNREVIEWED");
  std::set<std::string> seen;
  for (const auto& key : order) {
    EXPECT_TRUE(seen.insert(ToStd(key)).second) << "twice: " << ToStd(key);
    EXPECT_TRUE(list.GetFeatureItems().count(key)) << "no item: " << ToStd(key);
  }
  // The keys are distinct and each names an item, so equal counts mean that no item is missing
  // from the order.
  EXPECT_EQ(seen.size(), list.GetFeatureItems().size());
  for (const char* section : {"MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"}) {
    EXPECT_TRUE(list.GetFeatureItems().count(U8(section))) << section;
  }
}

TEST(RobustnessTest, ArbitraryBytesLoadWithoutFailing) {
  RegisterFeature("alpha", "ZELM-1", "Alpha", zelm::feature::kFeatureStagePublicBeta, true);
  const std::string row = "25.2,ZELM-1,,,,,,,,ok\n";
  struct Case {
    const char* name;
    // Texts with NUL bytes are built with an explicit length, 21 for the MISC row, because a plain
    // literal would end at the first NUL.
    std::string text;
  } cases[] = {
      {"NUL bytes only", std::string(64, '\0')},
      {"NUL bytes in every column", kHeader + Repeat(std::string("\0,", 2), 5) + "\n" +
                                        std::string("25.2,MISC\0,\0,,,,,,,\0\n", 21)},
      {"invalid UTF-8", kHeader + "\xFF\xFE,\x80\x80,\xC0\xAF,\xED\xA0\x80,\xF4\x90\x80\x80,,,,,"
                                  "\xC3\n"},
      {"truncated sequence at the end", kHeader + row + "\xE2\x82"},
      {"lone quote", "\""},
      {"lone quote after the header", kHeader + "\"\n" + row},
      {"quotes only", Repeat("\"", 1001)},
      {"long row of commas", kHeader + std::string(200000, ',') + "\n" + row},
      {"ten fields of commas in quotes",
       kHeader + "\"" + std::string(50000, ',') + "\",MISC,,,,,,,,x\n"},
      {"line feeds only", std::string(10000, '\n')},
      {"carriage returns only", std::string(10000, '\r')},
      {"byte-order marks only", Repeat("\xEF\xBB\xBF", 3)},
      {"byte-order mark and a lone header field", "\xEF\xBB\xBF,"},
      {"Changes-Since rows only", Repeat("24.0,Changes-Since\n", 100)},
      {"many change rows", kHeader + Repeat(row, 5000)},
      {"every byte value",
       [] {
         std::string all;
         // The counter is an int since a char could never reach 256 and the loop would not end.
         for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
         return kHeader + all + "," + all + ",,,,,,,," + all + "\n";
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer lets construction happen inside the no-throw check while the list stays usable
    // after it.
    std::unique_ptr<LoadedList> loaded;
    ASSERT_NO_THROW(loaded = std::make_unique<LoadedList>(c.text));
    ExpectWellFormed(loaded->List());
  }
}

// Matching sees the bad bytes too: "\xFFZELM" in column 3 names no item, so the first change stays
// with "MISC", and in column 2 it sends the second to "INTERNAL" as unknown.
TEST(RobustnessTest, InvalidUTF8IsStoredAsReplacementCharacters) {
  LoadedList loaded(kHeader +
                    "25.\xFF"
                    ",MISC,\xFFZELM,,,,,,\x80,ab\xFF"
                    "cd\n" +
                    "25.2,\xFFZELM,,,,,,,,unknown\n");
  ASSERT_EQ(loaded.Changes("MISC").size(), 1u);
  const FeatureListDetail& change = *loaded.Changes("MISC")[0];
  EXPECT_EQ(ToStd(change.GetDescription()), "ab" + kReplacement + "cd");
  EXPECT_EQ(ToStd(change.GetVersionAdded()), "25." + kReplacement);
  // The letters after the replaced byte are still lower-cased.
  EXPECT_EQ(ToStd(change.GetJIRAStoryBugTaskID()), kReplacement + "zelm");
  EXPECT_EQ(ToStd(change.GetSHANum()), kReplacement);

  ASSERT_EQ(loaded.Changes("INTERNAL").size(), 1u);
  const FeatureListDetail& unknown = *loaded.Changes("INTERNAL")[0];
  EXPECT_TRUE(unknown.HasUnknownGroupingID());
  EXPECT_EQ(ToStd(unknown.GetJIRAEpicID()), kReplacement + "zelm");
}

}  // namespace
}  // namespace libtest
