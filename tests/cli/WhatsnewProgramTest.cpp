// The whatsnew program, run as a separate process on fixture files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CliSupport.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zelmtest::Launch;
using zelmtest::OnATerminal;
using zelmtest::Outcome;
using zelmtest::ReadAll;
using zelmtest::ReadingFrom;
using zelmtest::WithoutOutput;
using zelmtest::WritingTo;

std::string Fixture(const std::string& name) {
  return std::string(ZELM_FIXTURES_DIR) + "/cli/" + name;
}

std::string Example(const std::string& name) { return std::string(ZELM_EXAMPLES_DIR) + "/" + name; }

using LineAndRule = std::pair<int, std::string>;

// Pairs come in the order of the report, unsorted, so comparing them with a list also checks the
// order of the problems. A member that is missing makes at() throw, which GoogleTest reports as a
// failure of the test.
std::vector<LineAndRule> LinesAndRules(const json& report) {
  std::vector<LineAndRule> out;
  for (const auto& problem : report.at("problems")) {
    out.emplace_back(problem.at("line").get<int>(), problem.at("rule").get<std::string>());
  }
  return out;
}

// Each Run starts a new process, so what one run leaves for the next passes through files, such as
// the store that --state names. Tests of what is remembered therefore run the program several
// times on one State() path. Checks of layout and messages read the output as text, checks of
// content go through RunJson.
class WhatsnewProgramTest : public zelmtest::ProgramTest {
 protected:
  WhatsnewProgramTest() : ProgramTest("whatsnew") {}

  // Runs and parses stdout as JSON; expects status 0.
  json RunJson(const std::vector<std::string>& args) {
    const Outcome outcome = Run(args);
    // An ASSERT cannot stand here, as it returns without a value. The output is parsed even after
    // a bad status; if that fails too, the null value returned makes the caller's first at()
    // throw, which ends the test.
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    try {
      return json::parse(outcome.out);
    } catch (const json::exception& error) {
      ADD_FAILURE() << error.what() << "\n" << outcome.out;
      return json();
    }
  }

  std::string State() const { return (folder_ / "state.sqlite").string(); }
};

// For comparing blank-separated lists whose order may vary. A multiset keeps repeats, so "a a b"
// differs from "a b", which a set would hide.
std::multiset<std::string> Words(const std::string& text) {
  std::multiset<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.insert(word);
  return words;
}

// One line on stderr, holding the fragment, and nothing on stdout.
void ExpectRefused(const Outcome& outcome, const std::string& fragment) {
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find(fragment), std::string::npos) << outcome.err;
  // Needed before the next check: for an empty text size() - 1 wraps to npos, the very value find
  // gives when there is no line end, and the check would pass. The ASSERT leaves this helper only,
  // not the test that called it.
  ASSERT_FALSE(outcome.err.empty());
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "not one line: " << outcome.err;
}

TEST_F(WhatsnewProgramTest, RenderJsonForAUser) {
  const json result = RunJson({"render", Fixture("WhatsNew.csv"), "--host", Fixture("user.json"),
                               "--format", "json", "--shown-items"});
  const std::string heading = "\n\tChanges since v25.1\n\n";
  const std::string headline = "Tagging\tUNLOCKED\n";
  const std::string description = "Suggests tags \u2014 for every photo.";
  const std::string text = result.at("text");
  EXPECT_EQ(text.substr(0, heading.size() + headline.size()), heading + headline);
  EXPECT_NE(text.find("\tThe start screen lists recent libraries."), std::string::npos);
  EXPECT_EQ(text.find("Shortcuts"), std::string::npos) << "an unknown grouping is internal";
  EXPECT_TRUE(result.at("isAnythingNew"));
  EXPECT_FALSE(result.at("isAnythingNeedingRating"));

  // A style run is [offset, length, link], counted in bytes. The heading has 23 bytes and the
  // headline 17, so the first name run is [23, 7] and the description begins at 23 + 17 + 6 + 1 =
  // 47. Its length is 34 bytes for 32 characters, because of the dash.
  const json& styles = result.at("styles");
  EXPECT_EQ(styles.at("kStyleMessage").at(0), json::array({0, heading.size(), ""}));
  EXPECT_EQ(styles.at("kStyleItemName").at(0), json::array({heading.size(), 7, ""}));
  // The description line opens with two U+FEFF (6 bytes) and a tab; the em
  // dash counts 3 bytes.
  const auto descriptionStart = heading.size() + headline.size() + 6 + 1;
  EXPECT_EQ(styles.at("kStyleItemDescription").at(0),
            json::array({descriptionStart, description.size(), ""}));
  EXPECT_EQ(text.substr(descriptionStart, description.size()), description);
  EXPECT_EQ(styles.at("kStyleLink").at(0).at(2), "https://forum.example.com/t/1");
  EXPECT_FALSE(styles.contains("kStyleIssueLink")) << "no issue links outside the internal view";

  const json& shown = result.at("shownItems");
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown.at("ZELM-100"), (json{{"betaKey", "Tagging"},
                                        {"name", "Tagging"},
                                        {"description", description},
                                        {"customRating", ""}}));
  EXPECT_EQ(shown.at("MISC").at("name"), "Miscellaneous");
  EXPECT_TRUE(shown.contains("BUGFIX"));

  const json& store = result.at("store");
  EXPECT_EQ(store.at("WhatsNew.LastVersionSeenWhatsNew"), "25.2.0.45");
  EXPECT_EQ(store.at("WhatsNew.AllVersionSeenWhatsNew"), "25.2.0.45");
  // Three items and their four shown changes.
  const std::string seen = store.at("WhatsNew.AllSeenItems");
  EXPECT_EQ(std::count(seen.begin(), seen.end(), ' '), 6) << seen;
}

// Checked on the raw text, because parsing into nlohmann::json sorts the members by name and would
// lose the order and the spacing that are compared here.
TEST_F(WhatsnewProgramTest, RenderJsonKeepsTheDocumentedShape) {
  const Outcome outcome = Run({"render", Fixture("WhatsNew.csv"), "--format", "json"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // rfind with position 0 matches at the start only. The doubled backslashes stand for the JSON
  // escapes in the output, not for real line ends.
  EXPECT_EQ(outcome.out.rfind("{\"text\": \"\\n\\tChanges since v25.1\\n\\n", 0), 0u)
      << outcome.out;
  const auto keys = {"\"text\": ",
                     ", \"isAnythingNew\": ",
                     ", \"isAnythingNeedingRating\": ",
                     ", \"styles\": {\"kStyleItemName\": [[",
                     "\"kStyleMessage\": [[0, ",
                     ", \"store\": {"};
  std::size_t at = 0;
  for (const char* key : keys) {
    const auto found = outcome.out.find(key, at);
    EXPECT_NE(found, std::string::npos) << key;
    // The next search starts at this hit, so the fragments must come in this order. After a miss
    // the old position stays; searching from npos would make each later fragment fail as well.
    at = found == std::string::npos ? at : found;
  }
  EXPECT_EQ(outcome.out.find("shownItems"), std::string::npos) << "only with --shown-items";
  EXPECT_EQ(outcome.out.back(), '\n');
}

// Both runs get the same options, with text as the default format, so the plain output must equal
// the JSON member byte for byte. That holds because this display text ends its last line; one that
// does not gets a line end added in the text format.
TEST_F(WhatsnewProgramTest, TextFormatPrintsTheDisplayText) {
  const json result = RunJson({"render", Fixture("WhatsNew.csv"), "--host", Fixture("user.json"),
                               "--format", "json", "--separator", "~~"});
  const Outcome text =
      Run({"render", Fixture("WhatsNew.csv"), "--host", Fixture("user.json"), "--separator", "~~"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out, result.at("text").get<std::string>());
  EXPECT_EQ(result.at("styles").at("kStyleSeparator").size(), 3u) << "one per shown item";
}

TEST_F(WhatsnewProgramTest, AuthorSeesLinksAndAnnotations) {
  const json result = RunJson(
      {"render", Fixture("WhatsNew.csv"), "--host", Fixture("author.json"), "--format", "json"});
  const std::string text = result.at("text");
  EXPECT_NE(text.find("(Unknown Jira Issue misc) Shortcuts are in the Help menu."),
            std::string::npos)
      << text;
  const json& issues = result.at("styles").at("kStyleIssueLink");
  EXPECT_EQ(issues.at(0).at(2), "https://tracker.test/browse/ZELM-100");
  // A run's offset and length must cut exactly the visible label out of text, while the third
  // member holds the address. For a commit the label is its first seven characters and the address
  // has it whole.
  const json& first = issues.at(0);
  EXPECT_EQ(text.substr(first.at(0).get<std::size_t>(), first.at(1).get<std::size_t>()),
            "ZELM-100");
  const json& commit = result.at("styles").at("kStyleCommitLink").at(0);
  EXPECT_EQ(commit.at(2), "https://code.test/zelm/commit/abcdef1234567");
  EXPECT_EQ(text.substr(commit.at(0).get<std::size_t>(), commit.at(1).get<std::size_t>()),
            "abcdef1");
  EXPECT_EQ(result.at("store").at("WhatsNew.LastVersionSeenWhatsNew"), "25.2.0.52");
}

TEST_F(WhatsnewProgramTest, ProfileSetsTheIssueKeyPrefix) {
  // The prefix is compared without regard to case: zelm-10 covers ZELM-100, ZELM-101 and ZELM-102.
  // Ending in two digits, it also shows that a prefix may reach into the number of the key.
  const fs::path profile = Write("prefix.json", R"({"internalFeaturesAllowed": true,
      "betaFeatures": {"Tagging": {"jiraId": "ZELM-100", "name": "Tagging", "enabled": true,
                                   "description": "Suggests tags."}},
      "links": {"issueKeyPrefix": "zelm-10"}})");
  const json result =
      RunJson({"render", Fixture("WhatsNew.csv"), "--host", profile.string(), "--format", "json"});
  const std::string text = result.at("text");
  std::vector<std::string> linked;
  for (const json& run : result.at("styles").at("kStyleIssueLink")) {
    linked.push_back(text.substr(run.at(0).get<std::size_t>(), run.at(1).get<std::size_t>()));
  }
  EXPECT_EQ(linked, (std::vector<std::string>{"ZELM-100", "ZELM-101", "ZELM-102"}))
      << "keys beginning otherwise, such as ZELM-300, get no link";
}

// Personas are numbered from 1 in the order of the --host options. The label is the file name
// without its folder, followed by the platform in parentheses for the macOS profile.
TEST_F(WhatsnewProgramTest, RenderHtmlLabelsAPersonaOffWindowsWithItsPlatform) {
  const fs::path mac = Write("mac.json", R"({"client": {"platform": "macOS"}})");
  const Outcome both = Run({"render", Fixture("WhatsNew.csv"), "--format", "html", "--host",
                            Fixture("user.json"), "--host", mac.string()});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_NE(both.out.find("<label for=\"persona-1\">user.json</label>"), std::string::npos);
  EXPECT_NE(both.out.find("<label for=\"persona-2\">mac.json (macOS)</label>"), std::string::npos)
      << both.out;
}

// Five runs on one store file, whose order matters: the first finds news and records it, the
// second finds none, the third still finds items to rate, the fourth rates them, and inspect reads
// what is left behind. Moving a run changes what the later ones see.
TEST_F(WhatsnewProgramTest, StateFileCarriesWhatWasSeenAndRated) {
  const std::vector<std::string> base{"render",   Fixture("WhatsNew.csv"),
                                      "--host",   Fixture("user.json"),
                                      "--state",  State(),
                                      "--format", "json"};
  auto with = [&base](std::vector<std::string> more) {
    more.insert(more.begin(), base.begin(), base.end());
    return more;
  };
  const json first = RunJson(with({"--flags", "1"}));
  EXPECT_TRUE(first.at("isAnythingNew"));
  EXPECT_NE(first.at("text").get<std::string>().find("Tagging"), std::string::npos);

  // The same mask as in the first run, written in hex. It asks for new changes, and the first run
  // has recorded them as seen, so the text says that nothing is left.
  const json second = RunJson(with({"--flags", "0x01"}));
  EXPECT_FALSE(second.at("isAnythingNew"));
  EXPECT_EQ(second.at("text"),
            "\n\tChanges since last opened in v25.2.0.45\n\n\tYou\u2019re all caught up.\n\n");
  // Nothing new was seen: the same identities, in whatever order the set gives.
  EXPECT_EQ(Words(second.at("store").at("WhatsNew.AllSeenItems")),
            Words(first.at("store").at("WhatsNew.AllSeenItems")));
  EXPECT_EQ(second.at("store").at("WhatsNew.AllVersionSeenWhatsNew"), "25.2.0.45");

  // 16 is 0x10, the rating bit. Seeing an item does not rate it, so ZELM-100 is still asked about
  // although the first run recorded it as seen.
  const json rating = RunJson(with({"--flags", "16", "--shown-items"}));
  EXPECT_TRUE(rating.at("isAnythingNeedingRating"));
  EXPECT_EQ(rating.at("shownItems").at("ZELM-100").at("customRating"), "How useful are tags?");

  // --rate may be repeated. The ratings take effect in this very run, since its own text already
  // finds nothing left to rate.
  const json rated = RunJson(with({"--flags", "16", "--rate", "ZELM-100", "--rate", "MISC"}));
  EXPECT_FALSE(rated.at("isAnythingNeedingRating"));
  EXPECT_EQ(rated.at("text"), "\n\n\tNo features need rating right now.");

  // inspect reads the same file: the item's identities are in the seen set.
  const json list = RunJson(
      {"inspect", Fixture("WhatsNew.csv"), "--host", Fixture("user.json"), "--state", State()});
  const auto& seen = list.at("seenGuids");
  for (const auto& item : list.at("items")) {
    if (item.at("key") != "ZELM-100") continue;
    // An item has two identities in the one set, one for seen and one for rated, so rating it adds
    // an entry and does not replace the other.
    EXPECT_NE(std::find(seen.begin(), seen.end(), item.at("seenGuid")), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), item.at("ratedGuid")), seen.end());
  }
  EXPECT_EQ(list.at("lastSeenAppVersion"), "25.2.0.45");
}

TEST_F(WhatsnewProgramTest, InspectShowsTheLoadedList) {
  const json list = RunJson({"inspect", Fixture("WhatsNew.csv"), "--host", Fixture("user.json")});
  EXPECT_EQ(list.at("currentAppVersion"), "25.2.0.45");
  EXPECT_EQ(list.at("lastSeenAppVersion"), "");
  EXPECT_EQ(list.at("changesSinceVersion"), "25.1");
  // No store is given, so the last seen version and the seen set are empty, yet the list of seen
  // versions already holds the current one.
  EXPECT_EQ(list.at("seenAppVersions"), json::array({"25.2.0.45"}));
  EXPECT_EQ(list.at("seenGuids"), json::array());
  // Two orders are in play: this list has its own, with UNREVIEWED first, while items come sorted
  // by key. That sorting is what makes index 4 ZELM-100 and index 1 INTERNAL further down.
  EXPECT_EQ(list.at("orderedFeatureKeys"),
            json::array({"UNREVIEWED", "ZELM-100", "MISC", "BUGFIX", "INTERNAL"}));

  const json& items = list.at("items");
  std::vector<std::string> keys;
  for (const auto& item : items) keys.push_back(item.at("key"));
  EXPECT_EQ(keys,
            (std::vector<std::string>{"BUGFIX", "INTERNAL", "MISC", "UNREVIEWED", "ZELM-100"}));

  const json& feature = items.at(4);
  EXPECT_EQ(feature.at("betaKey"), "Tagging");
  EXPECT_EQ(feature.at("fields").at("kFeatureViewMoreURL"), "https://forum.example.com/t/1");
  ASSERT_EQ(feature.at("changes").size(), 2u);
  const json& change = feature.at("changes").at(0);
  // The field keeps the case of the file, whereas the item it belongs to has the key ZELM-100, so
  // a lower-case issue key still finds its item.
  EXPECT_EQ(change.at("fields").at("kJIRAEpicID"), "zelm-100");
  EXPECT_EQ(change.at("fields").at("kSalienceOptional"), "headline");
  EXPECT_EQ(change.at("fields").size(), 10u);
  EXPECT_FALSE(change.at("unknownGroupingID"));
  EXPECT_EQ(change.at("seenGuid").get<std::string>().size(), 36u);

  // A lower-case misc does not count as the MISC section: the change goes to INTERNAL with the
  // flag set, and its field still holds what was written.
  const json& internal = items.at(1).at("changes");
  ASSERT_EQ(internal.size(), 1u);
  EXPECT_TRUE(internal.at(0).at("unknownGroupingID"));
  EXPECT_EQ(internal.at(0).at("fields").at("kJIRAEpicID"), "misc");
}

// The message has to lead to the value: the file, then the dotted path of the key, then what was
// expected. Each profile overwrites the one before under the same name, as its run has ended by
// then.
TEST_F(WhatsnewProgramTest, ProfileErrorsNameTheKey) {
  // Messages are fragments, so one may stop early, as the range does after "from". 4294967296 is 2
  // to the power 32, one more than 32 bits hold. In the bad JSON the second line has two blanks,
  // the 8 characters of "client" with its quotes, a colon and a blank, which puts the brace at
  // column 13.
  struct Case {
    const char* name;
    std::string profile;
    std::string message;  // after "PATH: "
  } cases[] = {
      {"unknown top-level key", R"({"colour": "blue"})", "colour: unknown key"},
      {"unknown nested key", R"({"betaFeatures": {"ZX": {"stag": 1}}})",
       "betaFeatures.ZX.stag: unknown key"},
      {"string for an integer", R"({"betaFeatures": {"ZX": {"stage": "1"}}})",
       "betaFeatures.ZX.stage: expected an integer"},
      {"fraction for an integer", R"({"betaFeatures": {"ZX": {"visibility": 1.5}}})",
       "betaFeatures.ZX.visibility: expected an integer"},
      {"integer out of range", R"({"betaFeatures": {"ZX": {"stage": 4294967296}}})",
       "betaFeatures.ZX.stage: expected an integer from"},
      {"string for a boolean", R"({"usageLogging": "yes"})", "usageLogging: expected a boolean"},
      {"number for a string", R"({"client": {"version": 25.2}})",
       "client.version: expected a string"},
      {"array for an object", R"({"store": []})", "store: expected an object"},
      {"unknown link", R"({"links": {"wiki": "https://w.test"}})", "links.wiki: unknown key"},
      {"bad JSON", "{\n  \"client\": }", "parse error at line 2, column 13"},
      {"not an object", "[]", "expected a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path profile = Write("profile.json", c.profile);
    const Outcome outcome = Run({"render", Fixture("WhatsNew.csv"), "--host", profile.string()});
    ExpectRefused(outcome, profile.string() + ": " + c.message);
  }
}

TEST_F(WhatsnewProgramTest, RefusesUnreadableInput) {
  const fs::path missing = folder_ / "missing.csv";
  ExpectRefused(Run({"render", missing.string()}), missing.string() + ": cannot read");
  ExpectRefused(Run({"inspect", folder_.string()}), folder_.string() + ": cannot read");
  ExpectRefused(Run({"render", Fixture("WhatsNew.csv"), "--host", missing.string()}),
                missing.string() + ": cannot read");
}

TEST_F(WhatsnewProgramTest, ForeignStateFileIsRefusedAndLeftAsItIs) {
  std::string bytes;
  // About 3,700 bytes of text, far more than the 100-byte header of a SQLite file. An empty file
  // would not do, because SQLite takes one as a new database.
  for (int i = 0; i < 200; ++i) bytes += "key=value line " + std::to_string(i) + "\n";
  const fs::path state = Write("notes.sqlite", bytes);
  ExpectRefused(Run({"render", Fixture("WhatsNew.csv"), "--state", state.string()}),
                "not a SQLite database");
  // Refusing is not enough: the file must keep each byte, and no rollback journal, which SQLite
  // names with the suffix -journal, may stay beside it.
  EXPECT_EQ(ReadAll(state), bytes);
  EXPECT_FALSE(fs::exists(state.string() + "-journal"));
}

// The whole argument must be a number in range. 0x100 is 256, one too many; a sign or a blank is
// refused even where the value would fit, as in +1, and 0x has no digits. On the other side a
// capital X and leading zeros are accepted.
TEST_F(WhatsnewProgramTest, FlagsAreDecimalOrHexUpTo255) {
  for (const char* bad : {"256", "-1", "+1", "0x100", "abc", "0x", "1.5", "", " 1", "0x-1"}) {
    SCOPED_TRACE(bad);
    ExpectRefused(Run({"render", Fixture("WhatsNew.csv"), "--flags", bad}), "--flags");
  }
  for (const char* good : {"0", "255", "0xff", "0X1F", "007"}) {
    SCOPED_TRACE(good);
    EXPECT_EQ(Run({"render", Fixture("WhatsNew.csv"), "--flags", good}).status, 0);
  }
}

TEST_F(WhatsnewProgramTest, ValidateAndConsoleRunTheRegisteredCommand) {
  const std::string file = Fixture("WhatsNew.csv");
  const Outcome valid = Run({"validate", file});
  EXPECT_EQ(valid.status, 0) << valid.err;
  EXPECT_EQ(valid.out,
            "Reading What's New file at \"" + fs::absolute(file).string() + "\" finished\r\n");

  const fs::path missing = folder_ / "missing.csv";
  // validate adds a failure status and a line on standard error to what the registered command
  // writes, which stays on standard output. ExpectRefused does not fit here, as it wants that
  // output empty.
  const Outcome failed = Run({"validate", missing.string()});
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(failed.out,
            "Failed to read What's New file at \"" + missing.string() + "\" with result: -2\r\n");
  EXPECT_NE(failed.err.find("cannot read"), std::string::npos);

  // Words after the command name are joined with single blanks to one argument, "a -b c", and -b
  // is not read as an option of the program. The failed read leaves the status at 0, unlike
  // validate.
  const Outcome joined = Run({"console", "ValidateWhatsNew", "a", "-b", "c"});
  EXPECT_EQ(joined.status, 0) << joined.err;
  // fs::absolute uses the working folder of the test, so the program has to run in the same one.
  EXPECT_EQ(joined.out, "Failed to read What's New file at \"" + fs::absolute("a -b c").string() +
                            "\" with result: -2\r\n");

  const Outcome listed = Run({"console"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_NE(listed.out.find("ValidateWhatsNew filepath - Parse a What's New file"),
            std::string::npos);

  ExpectRefused(Run({"console", "NoSuchCommand"}), "NoSuchCommand");
}

TEST_F(WhatsnewProgramTest, BadUsageIsOneLine) {
  ExpectRefused(Run({}), "subcommand is required");
  ExpectRefused(Run({"render"}), "FILE is required");
  ExpectRefused(Run({"render", Fixture("WhatsNew.csv"), "--format", "pdf"}), "--format");
  ExpectRefused(Run({"frobnicate"}), "frobnicate");
}

TEST_F(WhatsnewProgramTest, LintReportsEachProblemOfTheFixtureOnItsLine) {
  const std::string file = std::string(ZELM_FIXTURES_DIR) + "/lint/problems.csv";
  const std::string host = std::string(ZELM_FIXTURES_DIR) + "/lint/host.json";
  const Outcome outcome = Run({"lint", file, "--host", host, "--format", "json"});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  const json report = json::parse(outcome.out);
  EXPECT_EQ(report.at("file"), file);
  const std::vector<LineAndRule> expected = {{2, "missing-header"},
                                             {5, "field-count"},
                                             {6, "empty-grouping-id"},
                                             {7, "unterminated-quote"},
                                             {9, "version"},
                                             {10, "relevance-range"},
                                             {11, "relevance-version-parts"},
                                             {13, "section-case"},
                                             {14, "unknown-grouping-id"},
                                             {15, "duplicate-view-more-url"},
                                             {16, "malformed-view-more-url"},
                                             {17, "section-view-more-url"},
                                             {18, "platform"},
                                             {19, "salience"},
                                             {21, "template-without-equals"},
                                             {24, "doubled-quote"},
                                             {25, "blank-message"},
                                             {26, "section-rating"},
                                             {27, "issue-key-of-item"},
                                             {28, "repeated-view-more-url"},
                                             {29, "changes-since-override"},
                                             {30, "not-utf8"}};
  EXPECT_EQ(LinesAndRules(report), expected);

  // The text form: one line per problem, in the same order, with the column
  // where it is known.
  const Outcome text = Run({"lint", file, "--host", host});
  EXPECT_EQ(text.status, 1);
  std::istringstream lines(text.out);
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // Fatal, so that an extra line of output does not index past the end of expected. Missing
    // lines are caught by the count after the loop.
    ASSERT_LT(count, expected.size()) << line;
    const auto& [number, rule] = expected[count];
    const json& problem = report.at("problems").at(count);
    // The column is optional in the report: with one, a line begins like FILE:7:3:, without one
    // like FILE:7:.
    const std::string column =
        problem.contains("column") ? ":" + std::to_string(problem.at("column").get<int>()) : "";
    EXPECT_EQ(line, file + ":" + std::to_string(number) + column + ": " +
                        problem.at("severity").get<std::string>() + ": " +
                        problem.at("message").get<std::string>() + " [" + rule + "]");
  }
  EXPECT_EQ(count, expected.size());
}

// The first example is expected to fail with exactly these problems, so an edit of it has to be
// mirrored here. The clean one must pass under both profiles and without one. It prints nothing as
// text, but in JSON still a report with an empty list.
TEST_F(WhatsnewProgramTest, LintTheExamples) {
  const Outcome outcome = Run({"lint", Example("WhatsNew.csv"), "--host",
                               Example("profiles/internal.json"), "--format", "json"});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  const std::vector<LineAndRule> expected = {{9, "duplicate-view-more-url"},  {10, "salience"},
                                             {12, "malformed-view-more-url"}, {18, "platform"},
                                             {31, "section-view-more-url"},   {32, "section-case"},
                                             {39, "unknown-grouping-id"}};
  EXPECT_EQ(LinesAndRules(json::parse(outcome.out)), expected);

  for (const char* profile : {"profiles/internal.json", "profiles/external.json"}) {
    SCOPED_TRACE(profile);
    const Outcome clean = Run({"lint", Example("WhatsNew-clean.csv"), "--host", Example(profile)});
    EXPECT_EQ(clean.status, 0) << clean.out;
    EXPECT_EQ(clean.out, "");
  }
  const Outcome hostless = Run({"lint", Example("WhatsNew-clean.csv"), "--format", "json"});
  EXPECT_EQ(hostless.status, 0) << hostless.out;
  EXPECT_EQ(json::parse(hostless.out).at("problems"), json::array());
}

std::string LintFixture(const std::string& name) {
  return std::string(ZELM_FIXTURES_DIR) + "/lint/" + name;
}

// Errors fail the run; warnings only under --werror; notes never.
TEST_F(WhatsnewProgramTest, LintStatusFollowsTheSeverities) {
  const std::string header =
      "App Version,Grouping ID,Jira ID,Salience,Ask User For Rating,Earliest Relevant Change "
      "Version,Only Relevant Platform,URL To Discussion Thread,Changelist ID,Message\n"
      "25.1,Changes-Since\n";
  // Both rows give ZELM-1 the same address, so the note falls on the second. There the version, a
  // comma, the key and six commas take 4 + 1 + 6 + 6 = 17 columns, which puts the address at
  // column 18.
  const std::string note = Write("note.csv", header +
                                                 "25.2,ZELM-1,,,,,,https://forum.test/1,,Tags.\n"
                                                 "25.3,ZELM-1,,,,,,https://forum.test/1,,More.\n")
                               .string();
  const std::string warning =
      Write("warning.csv", header + "25.2,ZELM-1,,Hedline,,,,,,Tags.\n").string();
  // Ten fields with two blanks as the message. 4 + 1 + 4 + 8 characters come before it, so the
  // blank message starts at column 18 too.
  const std::string error = Write("error.csv", header + "25.2,MISC,,,,,,,,  \n").string();
  // A disabled rule no longer counts for the status, so --disable turns a failing run into status
  // 0, under --werror as well. With several files one error is enough for status 1.
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"lint", note}, 0},
      {{"lint", note, "--werror"}, 0},
      {{"lint", warning}, 0},
      {{"lint", warning, "--werror"}, 1},
      {{"lint", warning, "--werror", "--disable", "salience"}, 0},
      {{"lint", error}, 1},
      {{"lint", error, "--disable", "blank-message"}, 0},
      {{"lint", note, warning, error}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, c.status) << outcome.out << outcome.err;
    // Findings are the program's result and go to standard output, so standard error stays empty
    // even when the status is 1.
    EXPECT_EQ(outcome.err, "");
  }
  const Outcome noted = Run({"lint", note});
  EXPECT_EQ(noted.out, note +
                           ":4:18: note: ZELM-1 already has this very view-more address from "
                           "line 3, so repeating it changes nothing [repeated-view-more-url]\n");
  const json report = json::parse(Run({"lint", error, "--format", "json"}).out);
  EXPECT_EQ(report.at("problems"),
            json::parse(R"([{"line": 3, "column": 18, "severity": "error", "rule": "blank-message",
                             "message": "the message \"  \" is only blanks, so the panel shows an empty change line"}])"));
}

// Several files, and - for standard input, in one report each.
TEST_F(WhatsnewProgramTest, LintTakesSeveralFilesAndStandardInput) {
  const std::string empty = LintFixture("empty.csv");
  const std::string clean = Example("WhatsNew-clean.csv");
  // Output follows the order of the arguments. The clean file adds no line, so the text starts
  // with the report on standard input.
  const Outcome text = Run({"lint", clean, "-", empty}, ReadingFrom(LintFixture("tabs.csv")));
  EXPECT_EQ(text.status, 1) << text.err;
  EXPECT_EQ(text.out,
            "<stdin>:1: error: no row has ten comma-separated fields, so no row is a change row; "
            "the rows look separated by tabs, as spreadsheets export them in some languages: "
            "save the file with commas as separators [no-change-rows]\n" +
                empty +
                ":1: error: the file is empty, so the panel shows no change [no-change-rows]\n");

  const Outcome reports = Run({"lint", clean, "-", "--format", "json"}, ReadingFrom(clean));
  EXPECT_EQ(reports.status, 0) << reports.err;
  // The output is one JSON object per line, so each line is parsed by itself; the whole would not
  // parse as one document.
  std::istringstream lines(reports.out);
  std::vector<std::string> files;
  for (std::string line; std::getline(lines, line);) {
    files.push_back(json::parse(line).at("file").get<std::string>());
  }
  EXPECT_EQ(files, (std::vector<std::string>{clean, "<stdin>"}));

  // A file that cannot be read does not keep the others from being linted.
  const fs::path missing = folder_ / "missing.csv";
  // The status 2 of the unreadable file outranks the 1 that the error in the other gives, and the
  // report on that other is still on standard output.
  const Outcome partly = Run({"lint", missing.string(), empty});
  EXPECT_EQ(partly.status, 2);
  EXPECT_EQ(partly.err.find("whatsnew: lint: " + missing.string() + ": cannot read"), 0u)
      << partly.err;
  EXPECT_NE(partly.out.find(empty + ":1: error:"), std::string::npos) << partly.out;
}

TEST_F(WhatsnewProgramTest, LintListsItsRules) {
  const Outcome outcome = Run({"lint", "--list-rules"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // Each line must match as a whole: a name of small letters, digits and hyphens, blanks, a
  // severity, blanks, and a text. The name is then cut off at the first blank.
  const std::regex row("[a-z0-9-]+ +(error|warning|note) +[^ ].*");
  std::istringstream lines(outcome.out);
  std::set<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(std::regex_match(line, row)) << line;
    names.insert(line.substr(0, line.find(' ')));
  }
  // A sample rather than the full list, so adding a rule does not break the test, while renaming
  // or removing one of these does.
  for (const char* name :
       {"utf-16", "not-utf8", "no-change-rows", "doubled-quote", "blank-message",
        "missing-changes-since", "changes-since-override", "section-rating", "issue-key-of-item",
        "repeated-view-more-url", "host-platform", "field-count"}) {
    EXPECT_EQ(names.count(name), 1u) << name;
  }
  // A misspelt rule name is refused, as ignoring it would leave the rule on without a word.
  ExpectRefused(Run({"lint", Example("WhatsNew.csv"), "--disable", "no-such-rule"}),
                "whatsnew: lint: --disable no-such-rule: no rule of that name");
}

// The platform of the client decides which platform rows the filter hides.
TEST_F(WhatsnewProgramTest, LintNotesRowsHiddenOnAnUnnamedPlatform) {
  const std::string file = LintFixture("platforms.csv");
  const Outcome mac = Run({"lint", file, "--host", LintFixture("host-mac.json")});
  EXPECT_EQ(mac.status, 0);
  EXPECT_EQ(mac.out, "");
  const Outcome linux = Run({"lint", file, "--host", LintFixture("host-linux.json")});
  EXPECT_EQ(linux.status, 0) << "notes only";
  EXPECT_EQ(linux.out,
            file +
                ":3:22: note: the host's client platform \"Linux\" is neither Windows nor Mac, "
                "so the platform filter hides this Mac row there [host-platform]\n" +
                file +
                ":4:22: note: the host's client platform \"Linux\" is neither Windows nor Mac, "
                "so the platform filter hides this Win row there [host-platform]\n");
}

TEST_F(WhatsnewProgramTest, LintRefusesWhatItCannotRead) {
  const fs::path missing = folder_ / "missing.csv";
  ExpectRefused(Run({"lint", missing.string()}), missing.string() + ": cannot read");
  ExpectRefused(Run({"lint", Fixture("WhatsNew.csv"), "--host", missing.string()}),
                missing.string() + ": cannot read");
  ExpectRefused(Run({"lint", Fixture("WhatsNew.csv"), "--format", "xml"}), "--format");
  ExpectRefused(Run({"lint"}), "FILE is required");
}

// The text without SGR sequences and OSC 8 hyperlinks.
std::string WithoutEscapes(const std::string& text) {
  // Two alternatives: ESC [ with digits and semicolons up to m, and ESC ]8;; with an address up to
  // ESC and a backslash. The address may be empty, which covers the sequence that closes a link.
  // Other escapes stay in the text and make a comparison fail. Being static, the regex is built
  // once, not at each call.
  static const std::regex escapes("\x1b\\[[0-9;]*m|\x1b\\]8;;[^\x1b]*\x1b\\\\");
  return std::regex_replace(text, escapes, "");
}

TEST_F(WhatsnewProgramTest, RenderAnsiWritesEscapesOnlyForATerminalOrWhenAsked) {
  const std::vector<std::string> base{"render", Fixture("WhatsNew.csv"), "--host",
                                      Fixture("author.json")};
  auto with = [&base](std::vector<std::string> more) {
    more.insert(more.begin(), base.begin(), base.end());
    return more;
  };
  const Outcome text = Run(base);
  ASSERT_EQ(text.status, 0) << text.err;
  // Standard output is a file here, so auto means plain.
  EXPECT_EQ(Run(with({"--format", "ansi"})).out, text.out);
  EXPECT_EQ(Run(with({"--format", "ansi", "--color", "never"})).out, text.out);

  const Outcome always = Run(with({"--format", "ansi", "--color", "always"}));
  ASSERT_EQ(always.status, 0) << always.err;
  EXPECT_NE(always.out.find("\x1b[1mTagging\x1b[0m"), std::string::npos) << always.out;
  // A link is the opening sequence with its address, underline (4) and blue (34) for the label,
  // then the closing sequence, which is the same with an empty address.
  EXPECT_NE(always.out.find("\x1b]8;;https://tracker.test/browse/ZELM-100\x1b\\\x1b[4;34mZELM-100"
                            "\x1b]8;;\x1b\\"),
            std::string::npos)
      << always.out;
  // Colours and links add to the text format and change nothing in it: with them removed the two
  // are equal.
  EXPECT_EQ(WithoutEscapes(always.out), text.out);
  ExpectRefused(Run(with({"--format", "ansi", "--color", "sometimes"})), "--color");
}

TEST_F(WhatsnewProgramTest, RenderHtmlShowsOnePanelPerHostEachFromItsOwnProfile) {
  // An author without link settings: the defaults, not the profile before.
  const fs::path plain = Write("plain-author.json", R"({"internalFeaturesAllowed": true,
      "betaFeatures": {"Tagging": {"jiraId": "ZELM-100", "name": "Tagging", "enabled": true,
                                   "description": "Suggests tags."}}})");
  const Outcome both = Run({"render", Fixture("WhatsNew.csv"), "--format", "html", "--host",
                            Fixture("author.json"), "--host", plain.string()});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_NE(both.out.find("<label for=\"persona-1\">author.json</label>"), std::string::npos);
  EXPECT_NE(both.out.find("<label for=\"persona-2\">plain-author.json</label>"), std::string::npos);
  const auto second = both.out.find("id=\"panel-2\"");
  // Fatal, because a search from npos finds nothing, and the check that the first profile's links
  // are absent after this position would then pass.
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(both.out.find("href=\"https://tracker.test/browse/ZELM-100\""), std::string::npos);
  EXPECT_EQ(both.out.find("https://tracker.test", second), std::string::npos)
      << "the second persona kept the first one's links";
  EXPECT_NE(both.out.find("href=\"https://issues.example.com/browse/ZELM-100\"", second),
            std::string::npos);

  // Several hosts are refused in the default text format, and in html too once --state is given.
  ExpectRefused(Run({"render", Fixture("WhatsNew.csv"), "--host", Fixture("user.json"), "--host",
                     Fixture("author.json")}),
                "need --format html");
  ExpectRefused(Run({"render", Fixture("WhatsNew.csv"), "--format", "html", "--state", State(),
                     "--host", Fixture("user.json"), "--host", Fixture("author.json")}),
                "--state takes a single --host");
}

TEST_F(WhatsnewProgramTest, OutputThatCannotBeWrittenFailsEveryCommand) {
  const std::string file = Fixture("WhatsNew.csv");
  // From commands that write a whole panel to ones that write a single line. A short output may
  // sit in a buffer until the end, so its failure shows only when the buffer is flushed, and that
  // must still reach the status.
  const std::vector<std::string> commands[] = {
      {"validate", file},
      {"console"},
      {"console", "ValidateWhatsNew", file},
      {"render", file, "--host", Fixture("user.json")},
      {"render", file, "--format", "json"},
      {"render", file, "--format", "html"},
      {"inspect", file},
      {"lint", file},
      {"diff", file, file},
      {"render", "--help"},
      {"--version"},
  };
  // /dev/full opens like a normal file and fails each write for lack of space, so the error comes
  // late; with standard output closed the descriptor itself is invalid. The reason in the message
  // is the system's text for each.
  struct Case {
    const char* name;
    Launch launch;
    const char* reason;
  } cases[] = {
      {"full disk", WritingTo("/dev/full"), "No space left on device"},
      {"closed stdout", WithoutOutput(), "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    for (const auto& args : commands) {
      SCOPED_TRACE(std::string(c.name) + ": " + args[0] + (args.size() > 1 ? " " + args[1] : ""));
      const Outcome outcome = Run(args, c.launch);
      EXPECT_EQ(outcome.status, 2);
      // An option given without a command leaves no command name for the message: --version gives
      // "whatsnew: cannot write the output", render --help gives "whatsnew: render: cannot write
      // the output".
      const std::string command = args[0].rfind("--", 0) == 0 ? "" : args[0] + ": ";
      EXPECT_EQ(outcome.err,
                "whatsnew: " + command + "cannot write the output: " + c.reason + "\n");
    }
  }
}

TEST_F(WhatsnewProgramTest, OptionsTakeAnEmptyValueAfterTheEqualsSign) {
  const std::string file = Fixture("WhatsNew.csv");
  const std::string host = Fixture("user.json");
  const json plain = RunJson({"render", file, "--host", host, "--format", "json"});
  // An empty separator equals none given: the whole JSON is compared, style runs and store
  // included.
  EXPECT_EQ(RunJson({"render", file, "--host", host, "--separator=", "--format", "json"}), plain);
  // Behind the equals sign a value may begin with dashes. As a separate word it may not: in the
  // first refused case below, --format after --separator is read as the next option.
  const json dashes = RunJson({"render", file, "--host", host, "--separator=--x", "--format=json"});
  EXPECT_EQ(dashes.at("styles").at("kStyleSeparator").size(), 3u);
  EXPECT_NE(dashes.at("text").get<std::string>().find("--x"), std::string::npos);

  struct Case {
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {{"--separator", "--format", "json"},
       "render: --separator needs a value before --format (--separator=VALUE takes any text, "
       "an empty one too)"},
      {{"--host="}, "render: --host: needs a file name"},
      {{"--state="}, "render: --state: needs a file name"},
      {{"--flags="}, "render: --flags: expected a decimal or 0x-hex number from 0 to 255, not ''"},
      {{"--format="}, "render: --format: '' is not one of text, ansi, html, json"},
      {{"--color="}, "render: --color: '' is not one of auto, always, never"},
      {{"--rate"}, "render: --rate needs a value"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.err);
    // FILE is given first, so the option is the only thing wrong and the message cannot be about a
    // missing file.
    std::vector<std::string> args{"render", file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "whatsnew: " + c.err + "\n");
  }
  // The words after a console command are its own, "=" and dashes included.
  const Outcome console = Run({"console", "ValidateWhatsNew", "--separator=", "--host"});
  EXPECT_EQ(console.status, 0) << console.err;
  EXPECT_NE(console.out.find(fs::absolute("--separator= --host").string()), std::string::npos);
}

TEST_F(WhatsnewProgramTest, UsageErrorsAreSentencesOfTheirCommand) {
  const std::string file = Fixture("WhatsNew.csv");
  // The whole line is compared, hint included. A missing or unknown word points to the help of its
  // level, the program's or the command's, while a bad value is quoted back with the choices there
  // are.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{},
       "whatsnew: a subcommand is required: validate, console, render, inspect, lint, diff or "
       "publish (see whatsnew --help)"},
      {{"frobnicate"}, "whatsnew: no command frobnicate (see whatsnew --help)"},
      {{"--frobnicate"}, "whatsnew: no option --frobnicate (see whatsnew --help)"},
      {{"render"}, "whatsnew: render: FILE is required (see whatsnew render --help)"},
      {{"render", file, "--nope"},
       "whatsnew: render: no option --nope (see whatsnew render --help)"},
      {{"render", file, "other.csv"},
       "whatsnew: render: unexpected argument other.csv (see whatsnew render --help)"},
      {{"render", file, "--format", "json", "--format", "text"},
       "whatsnew: render: --format is given 2 times, but takes one value"},
      {{"inspect", file, "--host", "a.json", "--host", "b.json"},
       "whatsnew: inspect: --host is given 2 times, but takes one value"},
      {{"render", file, "--shown-items=x"},
       "whatsnew: render: --shown-items takes no value, not 'x'"},
      {{"render", file, "--format", "pdf"},
       "whatsnew: render: --format: 'pdf' is not one of text, ansi, html, json"},
      {{"render", folder_.string()},
       "whatsnew: render: " + folder_.string() + ": cannot read: is a folder"},
      {{"console", "NoSuchCommand"},
       "whatsnew: console: no command NoSuchCommand (whatsnew console lists them)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.err + "\n");
  }
}

TEST_F(WhatsnewProgramTest, VersionNamesTheProgramAndTheLibrary) {
  const Outcome outcome = Run({"--version"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // ZELM_VERSION is a string literal that the compiler joins with its neighbours. One macro serves
  // for both places, so the program and the library must report the same version.
  EXPECT_EQ(outcome.out, "whatsnew " ZELM_VERSION ", zelmwhatsnew library " ZELM_VERSION "\n");
}

TEST_F(WhatsnewProgramTest, AnsiColorUnderAutoFollowsTheTerminalAndTheEnvironment) {
  const std::vector<std::string> render{
      "render", Fixture("WhatsNew.csv"), "--host", Fixture("author.json"), "--format", "ansi"};
  const std::string plain = Run(render).out;
  // NO_COLOR counts only with a value, so the empty one behaves as if it were not set, and
  // TERM=dumb turns colour off by itself. --color always overrides both.
  struct Case {
    const char* name;
    std::vector<std::string> env;
    const char* color;
    bool escapes;
  } cases[] = {
      {"a terminal", {}, "auto", true},
      {"NO_COLOR set", {"NO_COLOR=1"}, "auto", false},
      {"NO_COLOR empty", {"NO_COLOR="}, "auto", true},
      {"TERM dumb", {"TERM=dumb"}, "auto", false},
      {"TERM xterm", {"TERM=xterm-256color"}, "auto", true},
      {"asked for", {"NO_COLOR=1", "TERM=dumb"}, "always", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = render;
    args.insert(args.end(), {"--color", c.color});
    const Outcome outcome = Run(args, OnATerminal(c.env));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out.find('\x1b') != std::string::npos, c.escapes);
    EXPECT_EQ(WithoutEscapes(outcome.out), plain);
  }
}

TEST_F(WhatsnewProgramTest, TextAndAnsiOutputEndTheirLastLine) {
  const std::vector<std::string> rated{
      "render", Fixture("WhatsNew.csv"), "--host", Fixture("user.json"), "--flags", "16"};
  const json result = RunJson({"render", Fixture("WhatsNew.csv"), "--host", Fixture("user.json"),
                               "--flags", "16", "--format", "json"});
  const std::string text = result.at("text");
  // Guards the test itself: if this display text ended its line, the loop would not show that the
  // program adds the missing line end. JSON gives the text as it is, so it serves as the measure.
  ASSERT_NE(text.back(), '\n');
  for (const char* format : {"text", "ansi"}) {
    for (const char* color : {"never", "always"}) {
      SCOPED_TRACE(std::string(format) + " " + color);
      std::vector<std::string> args = rated;
      args.insert(args.end(), {"--format", format, "--color", color});
      const Outcome outcome = Run(args);
      EXPECT_EQ(WithoutEscapes(outcome.out), text + "\n");
      // Checked on the raw output too: an escape after the line end would pass the comparison
      // above, which strips it.
      EXPECT_EQ(outcome.out.back(), '\n');
    }
  }
  // A display text that ends its line gets no second one.
  const Outcome whole = Run({"render", Fixture("WhatsNew.csv")});
  EXPECT_EQ(whole.out, RunJson({"render", Fixture("WhatsNew.csv"), "--format", "json"})
                           .at("text")
                           .get<std::string>());
}

TEST_F(WhatsnewProgramTest, RenderNotesWhatTheAuthorMayNotHaveMeant) {
  const std::string file = Fixture("WhatsNew.csv");
  const std::string noHost =
      "whatsnew: render: no --host profile was given, so the registry of beta features is empty "
      "and the rows of features go to the internal section, hidden from external users\n";
  const std::string noItem = "whatsnew: render: --rate=ZELM-999: no item of " + file +
                             " has this key; nothing was rated\n";
  // err is the whole of standard error: empty when there is nothing to note, a single note for an
  // unknown key rated twice, and the note on the host before the one on the key. The panel is
  // still written and the status stays 0.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"render", file}, noHost},
      {{"render", file, "--format", "html"}, noHost},
      {{"render", file, "--host", Fixture("user.json")}, ""},
      {{"render", file, "--host", Fixture("user.json"), "--rate", "ZELM-100", "--rate", "MISC"},
       ""},
      {{"render", file, "--host", Fixture("user.json"), "--rate", "ZELM-999", "--rate", "ZELM-999"},
       noItem},
      {{"render", file, "--rate", "ZELM-999"}, noHost + noItem},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.size());
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(outcome.out.empty());
    EXPECT_EQ(outcome.err, c.err);
  }
}

TEST_F(WhatsnewProgramTest, RenderHelpExplainsTheFlagsAndTheOffsets) {
  const Outcome help = Run({"render", "--help"});
  EXPECT_EQ(help.status, 0);
  // The two blanks between value and name are part of the fragments. The values are single bits,
  // so one --flags number can combine them: 0x11, which is 17, is new only plus rating.
  for (const char* part : {"0x01  new only", "0x02  platform", "0x04  relevance", "0x08  salience",
                           "0x10  rating", "counted in UTF-8 bytes of \"text\"", "NO_COLOR"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
}

}  // namespace
