// whatsnew diff, run as a process: the pairing of a change line that holds
// a rating request and no message, and the text report of a removed line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CliSupport.h"

namespace {

using nlohmann::json;
using zelmtest::Outcome;

std::string Fixture(const std::string& name) {
  return std::string(ZELM_FIXTURES_DIR) + "/diff/" + name;
}

class DiffPairingPinTest : public zelmtest::ProgramTest {
 protected:
  DiffPairingPinTest() : ProgramTest("diff-pin") {}
};

std::string LineText(const json& line) {
  return line.at("item").get<std::string>() + ":" + std::to_string(line.at("line").get<int>());
}

// Two lines without a message have equal messages, as alike as messages
// get: a line that moves or changes pairs with its old self by the stage
// that weighs messages, and is reported as changed, not as added and removed.
TEST_F(DiffPairingPinTest, RatingRequestWithoutAMessageIsPairedWithItsOldLine) {
  struct Case {
    const char* name;
    const char* newFile;
    std::string changed;  // OLDITEM:LINE -> NEWITEM:LINE by HOW
  } cases[] = {
      {"moved to another item, same issue key", "rating-alone-moved.csv",
       "ZELM-100:4 -> ZELM-200:4 by issue-key"},
      {"version changed, no issue key", "rating-alone-changed.csv",
       "MISC:5 -> MISC:5 by similar-message"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Run({"diff", Fixture("rating-alone.csv"), Fixture(c.newFile), "--host",
                                 Fixture("host.json"), "--format", "json"});
    EXPECT_EQ(outcome.err, "");
    const json report = json::parse(outcome.out);
    EXPECT_EQ(report.at("unchanged"), 3);
    std::vector<std::string> changed;
    for (const json& pair : report.at("changed")) {
      changed.push_back(LineText(pair.at("old")) + " -> " + LineText(pair.at("new")) + " by " +
                        pair.at("pairedBy").get<std::string>());
    }
    EXPECT_EQ(changed, std::vector<std::string>{c.changed});
    EXPECT_TRUE(report.at("added").empty()) << outcome.out;
    EXPECT_TRUE(report.at("removed").empty()) << outcome.out;
  }
}

// The line of OLD that NEW no longer has is named in the text report, as
// the count says.
TEST_F(DiffPairingPinTest, TextReportNamesTheRemovedLine) {
  const std::string old = Fixture("old.csv");
  const Outcome outcome = Run({"diff", old, Fixture("edited.csv"), "--host", Fixture("host.json")});
  ASSERT_EQ(outcome.err, "");
  EXPECT_NE(outcome.out.find(", 1 removed; items:"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("\nremoved " + old + ":5 in MISC\n"), std::string::npos)
      << outcome.out;
  EXPECT_EQ(outcome.out.find("\nremoved "), outcome.out.rfind("\nremoved ")) << outcome.out;
}

}  // namespace
