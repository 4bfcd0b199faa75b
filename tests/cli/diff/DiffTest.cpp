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

// The path is joined with forward slashes and handed to the program as it stands, and the tests
// expect the same string back in the reports, so both sides have to come from here.
std::string Fixture(const std::string& name) {
  return std::string(ZELM_FIXTURES_DIR) + "/diff/" + name;
}

// Each test runs the built program and checks its exit status, output and error text. The helpers
// after the class flatten parts of the JSON report into short strings, so that a table row can
// state a whole expected report.
class DiffTest : public zelmtest::ProgramTest {
 protected:
  DiffTest() : ProgramTest("diff") {}

  // A status of 1 is a verdict and not an error, so stderr has to be empty for it too. The checks
  // do not stop the test: after a wrong status the output is still parsed, and text that is not
  // JSON makes parse throw, which fails the test.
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

// "OLDITEM:LINE -> NEWITEM:LINE by HOW [KEY ...] seen|rated" per changed line.
std::vector<std::string> Changed(const json& report) {
  std::vector<std::string> out;
  for (const json& pair : report.at("changed")) {
    // For the typo fix this builds "BUGFIX:6 -> BUGFIX:6 by similar-message"; the field key and
    // the flag that follow make it "... by similar-message kDescription seen".
    std::string text = LineText(pair.at("old")) + " -> " + LineText(pair.at("new")) + " by " +
                       pair.at("pairedBy").get<std::string>();
    // The keys follow in the report's own order, so a row with several fields would pin that order
    // as well.
    for (const json& field : pair.at("fields")) text += " " + field.at("key").get<std::string>();
    if (pair.at("seenChanges")) text += " seen";
    if (pair.at("ratedChanges")) text += " rated";
    out.push_back(text);
  }
  return out;
}

// Keeps the order of the report: callers compare whole vectors, so lines that come out in another
// order fail.
std::vector<std::string> Lines(const json& lines) {
  std::vector<std::string> out;
  for (const json& line : lines) out.push_back(LineText(line));
  return out;
}

// "KEY seen: REASON, ..." and "KEY rated: REASON, ..." per changed item.
std::vector<std::string> Items(const json& report) {
  std::vector<std::string> out;
  for (const json& item : report.at("items")) {
    // The two names complete the report's keys "seenReasons" and "ratedReasons", so one item can
    // give two strings, the seen one first.
    for (const char* which : {"seen", "rated"}) {
      const json& reasons = item.at(std::string(which) + "Reasons");
      // An item whose two lists are both empty leaves no trace in the result.
      if (reasons.empty()) continue;
      std::string text = item.at("key").get<std::string>() + " " + which + ":";
      // A single space joins the reasons, and a reason can hold spaces itself: "ZELM-110 seen: key
      // change lines" does not show where one ends and the next begins.
      for (const json& reason : reasons) text += " " + reason.get<std::string>();
      out.push_back(text);
    }
  }
  return out;
}

// Compares old.csv with one edited file or registry per row and checks how lines are paired, which
// identities change and what status the default gate gives.
TEST_F(DiffTest, EachEditAndWhatItDoesToUsers) {
  using Strings = std::vector<std::string>;
  // The rows show old.csv to hold five change lines: 3 and 4 under ZELM-100, 5 under MISC, 6 under
  // BUGFIX and 7 under ZELM-200. In each row the unchanged, changed and removed lines therefore
  // add up to five, as 3 + 2 + 0 for the new registry key.
  struct Case {
    const char* name;
    const char* newFile;
    const char* newHost;  // the registry of NEW, when it differs
    // Not the same as "something changed": the replaced line alters the identity of MISC and still
    // ends with 0, since the user sees a new line there and nothing again. A renamed feature ends
    // with 1 although all five lines are unchanged.
    int status;
    int unchanged;
    Strings changed;
    Strings added;
    Strings removed;
    // Holds the effects on ratings as well as on seen identities; an empty list also means that
    // the report must say no identity changes.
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
       0,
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
    // NEW's registry is passed in every row, even where it equals OLD's. The rename row compares
    // old.csv with itself, so there the registry is the only difference.
    const json report =
        RunJson({"diff", Fixture("old.csv"), Fixture(c.newFile), "--host", Fixture("host.json"),
                 "--new-host", Fixture(c.newHost), "--format", "json"},
                c.status);
    // One flag covers both kinds of identity: the rating text edit sets it although no line or
    // heading becomes new again.
    EXPECT_EQ(report.at("identitiesChange"), !c.items.empty());
    EXPECT_EQ(report.at("unchanged"), c.unchanged);
    EXPECT_EQ(Changed(report), c.changed);
    EXPECT_EQ(Lines(report.at("added")), c.added);
    EXPECT_EQ(Lines(report.at("removed")), c.removed);
    EXPECT_EQ(Items(report), c.items);
  }
}

// Pins the whole text report byte for byte, from the counts through the changed line, its item and
// what is seen again to the gate's verdict, including singular and plural nouns and the final line
// feed.
TEST_F(DiffTest, TextReportNamesLinesFieldsAndEffects) {
  // No --format is given, so this is also the check that text is the default.
  const Outcome outcome =
      Run({"diff", Fixture("old.csv"), Fixture("typo.csv"), "--host", Fixture("host.json")});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  const std::string old = Fixture("old.csv");
  const std::string typo = Fixture("typo.csv");
  // The typo is counted as one changed line and never as an added and a removed one. Its heading
  // is listed as seen again because the only line under it that the user sees is a repeated one,
  // which is not new to them.
  EXPECT_EQ(outcome.out,
            old + " -> " + typo +
                ": change lines: 4 kept, 1 changed, 0 added, 0 removed; items: 1 changed, 0 "
                "added, 0 removed\n"
                "changed " +
                old + ":6 -> " + typo +
                ":6 in BUGFIX, paired by similar message: Public/Internal message differs; shown "
                "as new again to users who saw line 6 of " +
                old +
                "\n"
                "  Public/Internal message: \"Fixed a crash when closing a libary.\" -> \"Fixed "
                "a crash when closing a library.\"\n"
                "item BUGFIX: seen identity changes (change lines): shown as new again to users "
                "who saw it\n"
                "seen again: " +
                typo + ":6 in BUGFIX, shown before as " + old +
                ":6\n"
                "seen again: the heading of BUGFIX, with no line new to the user under it\n"
                "gate: status 1 (--fail-on reshown); an external user who saw all of " +
                old + " sees in " + typo +
                ": 1 change line again, 1 heading again, 0 ratings asked again; 0 new change "
                "lines\n");
}

// The user of the profile, who saw everything of OLD and rated all that
// OLD asked, is shown NEW with only new changes: the status is 1 when they
// see a line or a heading again or are asked for a rating again.
TEST_F(DiffTest, GateFailsWhenNewShowsTheUserSomethingAgain) {
  using Strings = std::vector<std::string>;
  // Unlike the table of edits above, each row also picks the OLD file and the profile, since the
  // verdict depends on who the user is and what OLD showed them.
  struct Case {
    const char* name;
    const char* oldFile;
    const char* newFile;
    const char* host;
    // Appended after the common arguments; with none, the gate runs with its default, reshown.
    std::vector<std::string> options;
    // Expected both as the exit status and as the status inside the report's gate, so the two
    // cannot drift apart.
    int status;
    Strings lines;  // "OLDITEM:LINE -> NEWITEM:LINE" seen again
    // Item keys. After MISC:5 moves to BUGFIX only BUGFIX is listed: MISC loses its one line, so
    // it has no heading left to show.
    Strings headings;
    Strings ratings;
    // Lines the user sees for the first time. They leave the default gate at 0 and fail it under
    // --fail-on any, as the two rows with the added line show.
    int newLines;
  } cases[] = {
      {"added line", "old.csv", "added.csv", "host.json", {}, 0, {}, {}, {}, 1},
      {"typo fix",
       "old.csv",
       "typo.csv",
       "host.json",
       {},
       1,
       {"BUGFIX:6 -> BUGFIX:6"},
       {"BUGFIX"},
       {},
       0},
      {"removed line re-shows its feature's heading",
       "old.csv",
       "removed.csv",
       "host.json",
       {},
       1,
       {},
       {"ZELM-100"},
       {},
       0},
      {"rating text edit", "old.csv", "rating.csv", "host.json", {}, 1, {}, {}, {"ZELM-100"}, 0},
      {"line replaced by another in its section",
       "old.csv",
       "edited.csv",
       "host.json",
       {},
       0,
       {},
       {},
       {},
       1},
      {"line moved to another item",
       "old.csv",
       "moved.csv",
       "host.json",
       {},
       1,
       {"MISC:5 -> BUGFIX:5"},
       {"BUGFIX"},
       {},
       0},
      {"added line, --fail-on any",
       "old.csv",
       "added.csv",
       "host.json",
       {"--fail-on", "any"},
       1,
       {},
       {},
       {},
       1},
      {"reordered file, --fail-on any",
       "old.csv",
       "reordered.csv",
       "host.json",
       {"--fail-on", "any"},
       0,
       {},
       {},
       {},
       0},
      {"typo fix, --fail-on never",
       "old.csv",
       "typo.csv",
       "host.json",
       {"--fail-on", "never"},
       0,
       {"BUGFIX:6 -> BUGFIX:6"},
       {"BUGFIX"},
       {},
       0},
      {"typos under INTERNAL and on Mac, external user on Windows",
       "audience-old.csv",
       "audience-new.csv",
       "host.json",
       {},
       0,
       {},
       {},
       {},
       0},
      {"the same, internal user",
       "audience-old.csv",
       "audience-new.csv",
       "host-internal.json",
       {},
       1,
       {"INTERNAL:8 -> INTERNAL:8"},
       {"INTERNAL"},
       {},
       0},
      {"the same, user on Mac",
       "audience-old.csv",
       "audience-new.csv",
       "host-mac.json",
       {},
       1,
       {"MISC:9 -> MISC:9"},
       {"MISC"},
       {},
       0},
      // The user on Windows was never shown the line for Mac: it is new to them.
      {"line for Mac made a line for everyone, user on Windows",
       "audience-old.csv",
       "audience-everywhere.csv",
       "host.json",
       {},
       0,
       {},
       {},
       {},
       1},
      // OLD never asked for a rating of ZELM-200, so no user gave one.
      {"rating request added to a line that had none",
       "old.csv",
       "rating-added.csv",
       "host.json",
       {},
       0,
       {},
       {},
       {},
       0},
      {"line moved from a feature NEW's registry no longer has",
       "old.csv",
       "moved-from-unregistered.csv",
       "host.json",
       {"--new-host", Fixture("host-without-export.json")},
       1,
       {"ZELM-200:7 -> MISC:7"},
       {"MISC"},
       {},
       0},
      {"first of two lines dropped, the second edited",
       "bugfix-two.csv",
       "bugfix-two-edited.csv",
       "host.json",
       {},
       1,
       {"BUGFIX:7 -> BUGFIX:6"},
       {"BUGFIX"},
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"diff",   Fixture(c.oldFile), Fixture(c.newFile),
                                  "--host", Fixture(c.host),    "--format",
                                  "json"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The gate is copied out because the report is a temporary that dies at the end of this
    // statement; a reference into it would dangle.
    const json gate = RunJson(args, c.status).at("gate");
    EXPECT_EQ(gate.at("status"), c.status);
    Strings lines;
    // These lists are filled whatever --fail-on says: with never, the typo fix ends with 0 and
    // still names BUGFIX:6 and its heading.
    for (const json& line : gate.at("linesSeenAgain")) {
      lines.push_back(LineText(line.at("old")) + " -> " + LineText(line.at("new")));
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(gate.at("headingsSeenAgain").get<Strings>(), c.headings);
    EXPECT_EQ(gate.at("ratingsAskedAgain").get<Strings>(), c.ratings);
    EXPECT_EQ(gate.at("newLinesShown"), c.newLines);
  }
}

// The edited line keeps its partner when the line before it goes: the pair
// is the edit, the dropped line a removal.
TEST_F(DiffTest, ALineEditedAfterARemovedOneIsPairedWithItself) {
  const json report = RunJson({"diff", Fixture("bugfix-two.csv"), Fixture("bugfix-two-edited.csv"),
                               "--host", Fixture("host.json"), "--format", "json"},
                              1);
  EXPECT_EQ(Changed(report),
            std::vector<std::string>{"BUGFIX:7 -> BUGFIX:6 by similar-message kDescription seen"});
  EXPECT_EQ(Lines(report.at("removed")), std::vector<std::string>{"BUGFIX:6"});
  EXPECT_EQ(Lines(report.at("added")), std::vector<std::string>{});
  // With the one pair and the one removal this accounts for all six lines of OLD, and with the
  // pair alone for the five of NEW.
  EXPECT_EQ(report.at("unchanged"), 4);
}

// The gate speaks of the profile's persona: an internal user for a profile
// with the internal-features right.
TEST_F(DiffTest, GateNamesTheInternalUserOfAnInternalProfile) {
  const std::string old = Fixture("audience-old.csv");
  const std::string edited = Fixture("audience-new.csv");
  const Outcome outcome = Run({"diff", old, edited, "--host", Fixture("host-internal.json")});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  // Only the line under INTERNAL counts for this user. The edited line for Mac is in the same pair
  // of files but adds nothing to the counts.
  const std::string gate = "gate: status 1 (--fail-on reshown); an internal user who saw all of " +
                           old + " sees in " + edited +
                           ": 1 change line again, 1 heading again, 0 ratings asked again; 0 new "
                           "change lines\n";
  // Has to stop the test: with a shorter output the subtraction below would wrap around and substr
  // would throw.
  ASSERT_GE(outcome.out.size(), gate.size());
  // Compares the tail of the output, so the verdict must also be the last thing the report prints.
  EXPECT_EQ(outcome.out.substr(outcome.out.size() - gate.size()), gate) << outcome.out;
  const json report = RunJson(
      {"diff", old, edited, "--host", Fixture("host-internal.json"), "--format", "json"}, 1);
  EXPECT_EQ(report.at("gate").at("user"), "internal");
  // The same two files under the external profile end with 0, because neither edited line is shown
  // to that user.
  EXPECT_EQ(RunJson({"diff", old, edited, "--host", Fixture("host.json"), "--format", "json"}, 0)
                .at("gate")
                .at("user"),
            "external");
}

// The report says who an edit reaches: internal users only under an
// internal section, the users of one platform for a line that names it.
TEST_F(DiffTest, ReportSaysWhoIsAffected) {
  const Outcome outcome = Run({"diff", Fixture("audience-old.csv"), Fixture("audience-new.csv"),
                               "--host", Fixture("host.json")});
  // The gate passes because it weighs only the profile's own user, while the effects checked below
  // still describe edits that reach other users.
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  const std::string old = Fixture("audience-old.csv");
  // The list needs elements of one type, so the plain literals are wrapped in std::string to match
  // the ones built with the path.
  for (const std::string& effect :
       {"in INTERNAL, paired by similar message: Public/Internal message differs; shown as new "
        "again to internal users who saw line 8 of " +
            old + "\n",
        "in MISC, paired by similar message: Public/Internal message differs; shown as new again "
        "to users on macOS who saw line 9 of " +
            old + "\n",
        std::string("item INTERNAL: seen identity changes (change lines): shown as new again to "
                    "internal users who saw it\n"),
        std::string("gate: status 0 (--fail-on reshown); an external user who saw all of ")}) {
    // Each text may stand anywhere in the output, so neither the order nor the line numbers around
    // it are pinned. The gate's text has no line feed because its line goes on.
    EXPECT_NE(outcome.out.find(effect), std::string::npos) << effect << "\n" << outcome.out;
  }

  // audience-old.csv is old.csv with two more lines, one under INTERNAL and one for Mac. Added
  // lines alone leave the default gate at 0.
  const json added = RunJson({"diff", Fixture("old.csv"), Fixture("audience-old.csv"), "--host",
                              Fixture("host.json"), "--format", "json"},
                             0)
                         .at("added");
  // Stops here on a wrong count, because indexing a constant JSON array past its end is undefined.
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].at("effect"), "shown as new to internal users only");
  // An empty platform means that the line names none.
  EXPECT_EQ(added[0].at("audience"), json::parse(R"({"users": "internal", "platform": ""})"));
  EXPECT_EQ(added[1].at("effect"), "shown as new to every user on macOS");
  // Here "external" does not shut internal users out: the effect of the same line speaks of every
  // user on macOS.
  EXPECT_EQ(added[1].at("audience"), json::parse(R"({"users": "external", "platform": "macOS"})"));
  // The misspelling belongs to the fixture, and the report has to repeat the text as written.
  EXPECT_EQ(added[1].at("message"), "Menus use the system fnt.");
}

// An effect speaks only of what users were shown or asked in OLD: a rating
// request that OLD never made has been given by no one, a section that OLD
// left empty was seen by no one, and a line moved to another platform is
// shown again to no one who saw it. A section is never offered for rating.
TEST_F(DiffTest, EffectsSayWhatIsTrueForTheUsersOfOld) {
  // The line and its item are checked separately because their effects can differ: a line moved
  // from Mac to Windows is new to every Windows user, while its item's identity change concerns
  // users who saw the item.
  struct Case {
    const char* name;
    const char* oldFile;
    const char* newFile;
    std::string line;  // the effect of the first changed or added line
    std::string item;  // the effect of the first changed item
  } cases[] = {
      {"rating request edited", "old.csv", "rating.csv", "users who rated ZELM-100 are asked again",
       "users who rated it are asked again"},
      {"rating request added to a line of a feature that asked none", "old.csv", "rating-added.csv",
       "asks for a rating for the first time", "asks for a rating for the first time"},
      {"rating request in a section", "old.csv", "rating-in-section.csv",
       "asks no one for a rating: a section is never rated",
       "asks no one for a rating: a section is never rated"},
      {"first line of a section, asking for a rating", "without-bugfix.csv", "rating-in-bugfix.csv",
       "shown as new to every user, asks no one for a rating: a section is never rated",
       "shown as new to every user, asks no one for a rating: a section is never rated"},
      {"first line of a section", "without-bugfix.csv", "old.csv", "shown as new to every user",
       "shown as new to every user"},
      {"line for Mac made a line for everyone", "audience-old.csv", "audience-everywhere.csv",
       "shown as new again to users on macOS who saw line 9 of " + Fixture("audience-old.csv"),
       "shown as new again to users who saw it"},
      {"line for Mac made a line for Windows", "audience-old.csv", "audience-windows.csv",
       "shown as new to every user on Windows", "shown as new again to users who saw it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Calls Run directly, since RunJson would demand a status and the rows do not state one; the
    // empty stderr below is what tells a report from a refusal.
    const Outcome outcome = Run({"diff", Fixture(c.oldFile), Fixture(c.newFile), "--host",
                                 Fixture("host.json"), "--format", "json"});
    ASSERT_EQ(outcome.err, "");
    const json report = json::parse(outcome.out);
    // An edit gives a changed line, but the first line of a section has no partner in OLD and is
    // found only under "added". Both branches are references into the report, so nothing is
    // copied.
    const json& lines = report.at("changed").empty() ? report.at("added") : report.at("changed");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.at(0).at("effect"), c.line);
    ASSERT_FALSE(report.at("items").empty());
    EXPECT_EQ(report.at("items").at(0).at("effect"), c.item);
  }
}

// The JSON report names each changed column by its header title beside its
// field key, with the text of both files as written.
TEST_F(DiffTest, JsonReportShowsOldAndNewTextsByColumnTitle) {
  // Giving ZELM-100 the key ZELM-110 changes both the lines' grouping column and the item's own
  // key, so one run shows the field lists of lines and of items.
  const json report =
      RunJson({"diff", Fixture("old.csv"), Fixture("rekeyed.csv"), "--host", Fixture("host.json"),
               "--new-host", Fixture("rekeyed.json"), "--format", "json"},
              1);
  EXPECT_EQ(report.at("formatVersion"), 1);
  const json& fields = report.at("changed").at(0).at("fields");
  // The raw string needs its own delimiter j, because the column title ends in a parenthesis
  // followed by a quote, which would close a plain raw string early.
  EXPECT_EQ(fields,
            json::parse(R"j([{"column": "Grouping ID (Jira Epic / BUGFIX / INTERNAL / MISC)",
      "key": "kJIRAEpicID", "old": "ZELM-100", "new": "ZELM-110"}])j"));
  // An item's field has no column title: it is a property of the item, named under "field".
  EXPECT_EQ(report.at("items").at(0).at("fields"),
            json::parse(R"([{"field": "key", "old": "ZELM-100", "new": "ZELM-110"}])"));
  const json typo = RunJson({"diff", Fixture("old.csv"), Fixture("typo.csv"), "--host",
                             Fixture("host.json"), "--format", "json"},
                            1);
  EXPECT_EQ(typo.at("changed").at(0).at("fields").at(0).at("old"),
            "Fixed a crash when closing a libary.");
  EXPECT_EQ(typo.at("changed").at(0).at("fields").at(0).at("new"),
            "Fixed a crash when closing a library.");
  // Neither was asked for on the command line: reshown is the default, and the user follows from
  // the profile in host.json.
  EXPECT_EQ(typo.at("gate").at("failOn"), "reshown");
  EXPECT_EQ(typo.at("gate").at("user"), "external");
}

// Holds the identities that diff prints against those that inspect prints for the same file and
// profile, so diff cannot work them out in a way of its own.
TEST_F(DiffTest, IdentitiesAreTheOnesTheLibraryLoads) {
  const json inspected =
      RunJson({"inspect", Fixture("typo.csv"), "--host", Fixture("host.json")}, 0);
  const json report = RunJson({"diff", Fixture("old.csv"), Fixture("typo.csv"), "--host",
                               Fixture("host.json"), "--format", "json"},
                              1);
  // Both stay empty if inspect lists no BUGFIX item, and the comparisons below then fail against
  // the identities diff printed.
  std::string lineGuid;
  std::string itemGuid;
  for (const json& item : inspected.at("items")) {
    if (item.at("key") != "BUGFIX") continue;
    itemGuid = item.at("seenGuid");
    lineGuid = item.at("changes").at(0).at("seenGuid");
  }
  // The new side is compared, since inspect read typo.csv and not old.csv.
  EXPECT_EQ(report.at("changed").at(0).at("new").at("seenGuid"), lineGuid);
  EXPECT_EQ(report.at("items").at(0).at("newSeenGuid"), itemGuid);
}

// A user who saw the panel of OLD: the fixed line and its item are new to
// them, the rating is still to be given, and the identities of the line and
// item before the fix match nothing any more.
TEST_F(DiffTest, StoreOfAUserWhoSawOld) {
  const std::string store = (folder_ / "store.sqlite").string();
  // Rendering with --state is what makes this a user who saw OLD: the run records in the store
  // what it showed. A failure here would make every later check meaningless, so it stops the test.
  ASSERT_EQ(
      Run({"render", Fixture("old.csv"), "--host", Fixture("host.json"), "--state", store}).status,
      0);
  // The store takes the place of OLD, so only NEW is named.
  const json review = RunJson({"diff", "--from-state", store, Fixture("typo.csv"), "--host",
                               Fixture("host.json"), "--format", "json"},
                              1);
  EXPECT_EQ(review.at("formatVersion"), 1);
  EXPECT_EQ(Lines(review.at("newLines")), std::vector<std::string>{"BUGFIX:6"});
  EXPECT_EQ(review.at("newItems"), json::array({"BUGFIX"}));
  // The render only showed the rating request and gave no rating, so it is still open.
  EXPECT_EQ(review.at("unrated"), json::array({"ZELM-100"}));
  // One identity for the misspelled line and one for the BUGFIX item that contained it.
  EXPECT_EQ(review.at("deadIdentities").size(), 2u);
  // More than the two dead ones must be stored, or the review would have matched nothing at all.
  EXPECT_GT(review.at("storedIdentities").get<int>(), 2);
  // The text's counts agree in number with their nouns.
  const auto text =
      Run({"diff", "--from-state", store, Fixture("typo.csv"), "--host", Fixture("host.json")});
  EXPECT_NE(text.out.find(": new for this user: 1 change line, 1 item; not rated: 1 item;"),
            std::string::npos)
      << text.out;

  // Against the very file the user saw nothing is new or dead, yet the status is 1: the rating not
  // yet given is enough. The next test gives it, and an otherwise empty review then ends with 0.
  const json same = RunJson({"diff", "--from-state", store, Fixture("old.csv"), "--host",
                             Fixture("host.json"), "--format", "json"},
                            1);
  EXPECT_EQ(same.at("newLines"), json::array());
  EXPECT_EQ(same.at("newItems"), json::array());
  EXPECT_EQ(same.at("deadIdentities"), json::array());
}

// The store is reviewed as its user would open NEW under the profile: a
// line under INTERNAL is nothing new to a user without the internal-features
// right, a line for Mac nothing new on Windows; the store is only read.
TEST_F(DiffTest, StoreIsReviewedAsItsUserIsShownNew) {
  const std::string store = (folder_ / "store.sqlite").string();
  const std::string host = Fixture("host.json");
  ASSERT_EQ(Run({"render", Fixture("old.csv"), "--host", host, "--state", store}).status, 0);
  // A second render into the same store gives the rating, so that the statuses below depend on new
  // lines and items alone.
  ASSERT_EQ(
      Run({"render", Fixture("old.csv"), "--host", host, "--state", store, "--rate", "ZELM-100"})
          .status,
      0);
  // Taken after both renders and before the first review, so the comparison at the end covers the
  // reviews and nothing else.
  const std::string bytes = ReadAll(store);
  using Strings = std::vector<std::string>;
  struct Case {
    const char* name;
    const char* host;
    int status;
    Strings newLines;
    Strings newItems;
  } cases[] = {
      {"external user on Windows", "host.json", 0, {}, {}},
      {"internal user", "host-internal.json", 1, {"INTERNAL:8"}, {"INTERNAL"}},
      {"user on Mac", "host-mac.json", 1, {"MISC:9"}, {"MISC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file reviewed is not the one rendered: it adds INTERNAL:8 and MISC:9, and each profile
    // decides which of them its user would see.
    const json review = RunJson({"diff", "--from-state", store, Fixture("audience-old.csv"),
                                 "--host", Fixture(c.host), "--format", "json"},
                                c.status);
    EXPECT_EQ(Lines(review.at("newLines")), c.newLines);
    EXPECT_EQ(review.at("newItems").get<Strings>(), c.newItems);
    EXPECT_EQ(review.at("unrated"), json::array());
  }
  // Comparing bytes also catches a write that leaves every stored value as it was.
  EXPECT_EQ(ReadAll(store), bytes);
}

// --label names a file in the report in place of its path (a stream such as
// <(git show ...) has none worth printing): the first OLD, the second NEW;
// with --from-state, the one NEW.
TEST_F(DiffTest, LabelsNameTheFilesInTheReport) {
  const std::string old = Fixture("old.csv");
  const std::string typo = Fixture("typo.csv");
  const std::string store = (folder_ / "store.sqlite").string();
  ASSERT_EQ(Run({"render", old, "--host", Fixture("host.json"), "--state", store}).status, 0);
  struct Case {
    const char* name;
    // Only what varies between rows: the files or the store, and the labels, in both the separate
    // and the --label=NAME form.
    std::vector<std::string> args;
    std::string oldName;
    std::string newName;
    std::string line;  // a line of the text report that names them
  } cases[] = {
      {"two labels",
       {old, typo, "--label", "HEAD:WhatsNew.csv", "--label", "WhatsNew.csv"},
       "HEAD:WhatsNew.csv",
       "WhatsNew.csv",
       "seen again: WhatsNew.csv:6 in BUGFIX, shown before as HEAD:WhatsNew.csv:6\n"},
      {"one label names OLD",
       {old, typo, "--label=HEAD:WhatsNew.csv"},
       "HEAD:WhatsNew.csv",
       typo,
       "seen again: " + typo + ":6 in BUGFIX, shown before as HEAD:WhatsNew.csv:6\n"},
      {"the label of NEW with a store",
       {"--from-state", store, typo, "--label", "WhatsNew.csv"},
       store,
       "WhatsNew.csv",
       "new WhatsNew.csv:6 in BUGFIX\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"diff", "--host", Fixture("host.json")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome text = Run(args);
    EXPECT_EQ(text.status, 1) << text.err;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.out.rfind(c.oldName + " -> " + c.newName + ": ", 0), 0u) << text.out;
    EXPECT_NE(text.out.find(c.line), std::string::npos) << text.out;
    // The same arguments run again as JSON, so both formats are held to the same names.
    args.insert(args.end(), {"--format", "json"});
    const json report = RunJson(args, 1);
    // A comparison of two files names OLD under "old" and a review names its store under "store".
    // If both are absent the result is empty, which equals no expected name.
    EXPECT_EQ(report.value("old", report.value("store", "")), c.oldName);
    EXPECT_EQ(report.at("new"), c.newName);
  }
  // A name is shown on its line of the text report, whatever it holds: no
  // line feed in it begins a line that CI would read as its own command.
  const Outcome forged = Run({"diff", old, typo, "--host", Fixture("host.json"), "--label",
                              "HEAD\n::error file=app.js::forged"});
  EXPECT_EQ(forged.status, 1) << forged.err;
  // The line feed comes out as the four characters \x0a, which keeps the rest of the label on the
  // same line.
  EXPECT_EQ(forged.out.rfind("HEAD\\x0a::error file=app.js::forged -> " + typo + ": ", 0), 0u)
      << forged.out;
  EXPECT_EQ(forged.out.find("\n::error"), std::string::npos) << forged.out;
}

// Every refusal must end with status 2, which the gate's 0 and 1 leave free, print nothing on
// stdout and explain itself in a single line on stderr.
TEST_F(DiffTest, RefusesBadUsageAndUnreadableInput) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // A part of the error line. The row with two labels names a store that does not exist and
    // still expects the complaint about labels, so usage has to be checked before the store is
    // opened.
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
      {"three labels",
       {Fixture("old.csv"), Fixture("typo.csv"), "--label", "a", "--label", "b", "--label", "c"},
       "--label names OLD.csv, then NEW.csv: give it at most twice"},
      {"two labels with a store",
       {"--from-state", Fixture("none.sqlite"), Fixture("old.csv"), "--label", "a", "--label", "b"},
       "--label names NEW.csv: give it once with --from-state"},
      {"unknown --fail-on",
       {Fixture("old.csv"), Fixture("typo.csv"), "--fail-on", "sometimes"},
       "'sometimes' is not one of reshown, any, never"},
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
    // The first line feed must be the last character, which means exactly one line. Empty text
    // would pass this check alone, as both sides would be npos, but the prefix check above rules
    // it out.
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
  }
}

// A report that could not be written must not pass for a verdict, so the run ends with 2 and not
// with a status of the gate.
TEST_F(DiffTest, FailedWriteOfTheReportIsBadOutput) {
#if defined(_WIN32)
  GTEST_SKIP() << "/dev/full is POSIX; WindowsProgramTest.OutputThatCannotBeWrittenFails is the "
                  "Windows counterpart";
#else
  // Writes to /dev/full fail with ENOSPC, which gives a failed write without filling a disk.
  const Outcome outcome =
      Run({"diff", Fixture("old.csv"), Fixture("typo.csv")}, zelmtest::WritingTo("/dev/full"));
  EXPECT_EQ(outcome.status, 2);
  // The reason at the end is the system's own text for ENOSPC, so the program has to keep the
  // error code until it prints the message.
  EXPECT_EQ(outcome.err, "whatsnew: diff: cannot write the output: No space left on device\n");
#endif
}

}  // namespace
