// whatsnew diff, run as a process on pairs of small fixture files that differ
// by one edit an author makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CliSupport.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zelmtest::Outcome;
using zelmtest::ReadAll;

std::string Fixture(const std::string& name) {
  return std::string(ZELM_FIXTURES_DIR) + "/diff/" + name;
}

class DiffTest : public zelmtest::ProgramTest {
 protected:
  DiffTest() : ProgramTest("diff") {}

  json RunJson(const std::vector<std::string>& args, int status) {
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, status) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    return json::parse(outcome.out);
  }
};

std::string LineText(const json& line) {
  return line.at("item").get<std::string>() + ":" + std::to_string(line.at("line").get<int>());
}

// "OLDITEM:LINE -> NEWITEM:LINE by HOW [FIELD ...] seen|rated" per changed line.
std::vector<std::string> Changed(const json& report) {
  std::vector<std::string> out;
  for (const json& pair : report.at("changed")) {
    std::string text = LineText(pair.at("old")) + " -> " + LineText(pair.at("new")) + " by " +
                       pair.at("pairedBy").get<std::string>();
    for (const json& field : pair.at("fields")) text += " " + field.get<std::string>();
    if (pair.at("seenChanges")) text += " seen";
    if (pair.at("ratedChanges")) text += " rated";
    out.push_back(text);
  }
  return out;
}

std::vector<std::string> Lines(const json& lines) {
  std::vector<std::string> out;
  for (const json& line : lines) out.push_back(LineText(line));
  return out;
}

// "KEY seen: REASON, ..." and "KEY rated: REASON, ..." per changed item.
std::vector<std::string> Items(const json& report) {
  std::vector<std::string> out;
  for (const json& item : report.at("items")) {
    for (const char* which : {"seen", "rated"}) {
      const json& reasons = item.at(std::string(which) + "Reasons");
      if (reasons.empty()) continue;
      std::string text = item.at("key").get<std::string>() + " " + which + ":";
      for (const json& reason : reasons) text += " " + reason.get<std::string>();
      out.push_back(text);
    }
  }
  return out;
}

TEST_F(DiffTest, EachEditAndWhatItDoesToUsers) {
  using Strings = std::vector<std::string>;
  struct Case {
    const char* name;
    const char* newFile;
    const char* newHost;  // the registry of NEW, when it differs
    int status;
    int unchanged;
    Strings changed;
    Strings added;
    Strings removed;
    Strings items;
  } cases[] = {
      {"typo fix",
       "typo.csv",
       "host.json",
       1,
       4,
       {"BUGFIX:6 -> BUGFIX:6 by similar-message kDescription seen"},
       {},
       {},
       {"BUGFIX seen: change lines"}},
      {"line moved to another item",
       "moved.csv",
       "host.json",
       1,
       4,
       {"MISC:5 -> BUGFIX:5 by message kJIRAEpicID seen"},
       {},
       {},
       {"BUGFIX seen: change lines", "MISC seen: change lines"}},
      {"version bump",
       "bump.csv",
       "host.json",
       1,
       4,
       {"ZELM-200:7 -> ZELM-200:7 by item-and-key kVersionAdded seen"},
       {},
       {},
       {"ZELM-200 seen: change lines"}},
      {"rating text edit",
       "rating.csv",
       "host.json",
       1,
       4,
       {"ZELM-100:4 -> ZELM-100:4 by seen-identity kRequestFeedbackOptional rated"},
       {},
       {},
       {"ZELM-100 rated: rating requests"}},
      {"line replaced",
       "edited.csv",
       "host.json",
       1,
       4,
       {},
       {"MISC:7"},
       {"MISC:5"},
       {"MISC seen: change lines"}},
      {"reordered file", "reordered.csv", "host.json", 0, 5, {}, {}, {}, {}},
      {"feature renamed in the registry",
       "old.csv",
       "renamed.json",
       1,
       5,
       {},
       {},
       {},
       {"ZELM-100 seen: name"}},
      {"feature given another key in the registry",
       "rekeyed.csv",
       "rekeyed.json",
       1,
       3,
       {"ZELM-100:3 -> ZELM-110:3 by item-and-key kJIRAEpicID seen",
        "ZELM-100:4 -> ZELM-110:4 by item-and-key kJIRAEpicID seen"},
       {},
       {},
       {"ZELM-110 seen: key change lines"}},
      {"lines of one item swapped",
       "swapped.csv",
       "host.json",
       1,
       5,
       {},
       {},
       {},
       {"ZELM-100 seen: order of change lines"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const json report =
        RunJson({"diff", Fixture("old.csv"), Fixture(c.newFile), "--host", Fixture("host.json"),
                 "--new-host", Fixture(c.newHost), "--format", "json"},
                c.status);
    EXPECT_EQ(report.at("identitiesChange"), c.status == 1);
    EXPECT_EQ(report.at("unchanged"), c.unchanged);
    EXPECT_EQ(Changed(report), c.changed);
    EXPECT_EQ(Lines(report.at("added")), c.added);
    EXPECT_EQ(Lines(report.at("removed")), c.removed);
    EXPECT_EQ(Items(report), c.items);
  }
}

TEST_F(DiffTest, TextReportNamesLinesFieldsAndEffects) {
  const Outcome outcome =
      Run({"diff", Fixture("old.csv"), Fixture("typo.csv"), "--host", Fixture("host.json")});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  const std::string old = Fixture("old.csv");
  const std::string typo = Fixture("typo.csv");
  EXPECT_EQ(outcome.out,
            old + " -> " + typo +
                ": change lines: 4 kept, 1 changed, 0 added, 0 removed; items: 1 changed, 0 "
                "added, 0 removed\n"
                "changed " +
                old + ":6 -> " + typo +
                ":6 in BUGFIX, paired by similar message: message differs; shown as new again "
                "to users who saw line 6 of " +
                old +
                "\n"
                "item BUGFIX: seen identity changes (change lines): shown as new again to users "
                "who saw it\n");
}

TEST_F(DiffTest, IdentitiesAreTheOnesTheLibraryLoads) {
  const json inspected =
      RunJson({"inspect", Fixture("typo.csv"), "--host", Fixture("host.json")}, 0);
  const json report = RunJson({"diff", Fixture("old.csv"), Fixture("typo.csv"), "--host",
                               Fixture("host.json"), "--format", "json"},
                              1);
  std::string lineGuid;
  std::string itemGuid;
  for (const json& item : inspected.at("items")) {
    if (item.at("key") != "BUGFIX") continue;
    itemGuid = item.at("seenGuid");
    lineGuid = item.at("changes").at(0).at("seenGuid");
  }
  EXPECT_EQ(report.at("changed").at(0).at("new").at("seenGuid"), lineGuid);
  EXPECT_EQ(report.at("items").at(0).at("newSeenGuid"), itemGuid);
}

// A user who saw the panel of OLD: the fixed line and its item are new to
// them, the rating is still to be given, and the identities of the line and
// item before the fix match nothing any more.
TEST_F(DiffTest, StoreOfAUserWhoSawOld) {
  const std::string store = (folder_ / "store.sqlite").string();
  ASSERT_EQ(
      Run({"render", Fixture("old.csv"), "--host", Fixture("host.json"), "--state", store}).status,
      0);
  const json review = RunJson({"diff", "--from-state", store, Fixture("typo.csv"), "--host",
                               Fixture("host.json"), "--format", "json"},
                              1);
  EXPECT_EQ(Lines(review.at("newLines")), std::vector<std::string>{"BUGFIX:6"});
  EXPECT_EQ(review.at("newItems"), json::array({"BUGFIX"}));
  EXPECT_EQ(review.at("unrated"), json::array({"ZELM-100"}));
  EXPECT_EQ(review.at("deadIdentities").size(), 2u);
  EXPECT_GT(review.at("storedIdentities").get<int>(), 2);

  const json same = RunJson({"diff", "--from-state", store, Fixture("old.csv"), "--host",
                             Fixture("host.json"), "--format", "json"},
                            1);
  EXPECT_EQ(same.at("newLines"), json::array());
  EXPECT_EQ(same.at("newItems"), json::array());
  EXPECT_EQ(same.at("deadIdentities"), json::array());
}

TEST_F(DiffTest, RefusesBadUsageAndUnreadableInput) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"one file", {Fixture("old.csv")}, "give OLD.csv and NEW.csv"},
      {"missing file", {Fixture("old.csv"), Fixture("none.csv")}, "none.csv: cannot read"},
      {"store and two files",
       {"--from-state", Fixture("host.json"), Fixture("old.csv"), Fixture("typo.csv")},
       "--from-state takes NEW.csv alone"},
      {"missing store",
       {"--from-state", Fixture("none.sqlite"), Fixture("old.csv")},
       "none.sqlite: no such store"},
      {"bad profile",
       {Fixture("old.csv"), Fixture("old.csv"), "--host", Fixture("old.csv")},
       "old.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"diff"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind("whatsnew: diff: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
  }
}

TEST_F(DiffTest, FailedWriteOfTheReportIsBadOutput) {
  const Outcome outcome =
      Run({"diff", Fixture("old.csv"), Fixture("typo.csv")}, zelmtest::WritingTo("/dev/full"));
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, "whatsnew: diff: cannot write the output: No space left on device\n");
}

}  // namespace
