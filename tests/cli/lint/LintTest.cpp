// The lint rules of whatsnew, run in process on small texts.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "lint/Encoding.h"
#include "lint/Lint.h"
#include "lint/LintReport.h"
#include "lint/RowScan.h"
#include "lint/Rules.h"
#include "lint/Suggest.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/FeatureListItem.h"
#include "zelmwhatsnew/authoring/ChangeLines.h"

namespace {

namespace au = zelmwhatsnew::authoring;
using au::Column;
using whatsnew::lint::ItemKeys;
using whatsnew::lint::LintText;
using whatsnew::lint::Problem;

const std::string kHeader =
    "App Version,Grouping ID,Jira ID,Salience,Ask User For Rating,Earliest Relevant Change "
    "Version,Only Relevant Platform,URL To Discussion Thread,Changelist ID,Message\n";

// Two features and the sections, as a host's list holds them.
const ItemKeys kItems = {"ZELM-1", "ZELM-2", "MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"};

// The texts of the row rules name no Changes-Since row, and some hold no
// change row; the rules that report that have their own tests.
std::vector<Problem> Lint(const std::string& text, const std::optional<ItemKeys>& items) {
  // The items are passed on as they come: a set stands for a host's list, and nullopt for a run
  // without a host. The platform is left out, so the host-platform rule has nothing to judge.
  return LintText(text, whatsnew::lint::HostFacts{items, std::nullopt},
                  {"missing-changes-since", "no-change-rows"});
}

// Prints the findings for failure messages, one per line, so that a wrong count shows which
// problems were found and not just how many.
std::string Describe(const std::vector<Problem>& problems) {
  std::string out;
  for (const Problem& p : problems) {
    out += std::to_string(p.line) + " " + std::string(p.rule) + ": " + p.message + "\n";
  }
  return out.empty() ? "no problem" : out;
}

// What a test demands of one problem. The message is matched by a fragment, so its wording can
// change around that part. The line and the rule have to match exactly.
struct Expected {
  std::size_t line;
  std::string rule;
  std::string fragment;  // a part of the message
};

// Looks a rule up so that a test can call its check directly. An unknown name throws, so renaming
// a rule fails the test that asks for it.
const whatsnew::lint::Rule& RuleNamed(std::string_view name) {
  for (const whatsnew::lint::Rule& rule : whatsnew::lint::Rules()) {
    if (rule.name == name) return rule;
  }
  throw std::logic_error("no rule " + std::string(name));
}

// Compares position by position, so the order of the findings is checked as well. The ASSERT
// leaves this helper and not the calling test, which goes on with its next statement.
void ExpectProblems(const std::vector<Problem>& problems, const std::vector<Expected>& expected) {
  ASSERT_EQ(problems.size(), expected.size()) << Describe(problems);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(problems[i].line, expected[i].line) << Describe(problems);
    EXPECT_EQ(problems[i].rule, expected[i].rule) << Describe(problems);
    EXPECT_NE(problems[i].message.find(expected[i].fragment), std::string::npos)
        << problems[i].message;
  }
}

// Each rule, on a text (after the header, which is line 1) that holds one
// instance of its problem and nothing else wrong.
TEST(LintRulesTest, EachRuleReportsItsProblemOnItsLine) {
  struct Case {
    const char* name;
    std::string rows;
    Expected expected;
  } cases[] = {
      {"quote left open, closed on a later line",
       "25.2,ZELM-1,,,,,,,,\"Tags can\nbe merged.\"\n",
       {2, "unterminated-quote", "lines up to line 3 are read as rows"}},
      {"quote never closed",
       "25.2,ZELM-1,,,,,,,,\"Tags can be merged.",
       {2, "unterminated-quote", "a line feed always ends the row"}},
      {"nine fields",
       "25.2,ZELM-1,,,,,,,Nine fields\n",
       {2, "field-count", "row has 9 fields, not 10"}},
      {"trailing comma",
       "25.2,ZELM-1,,,,,,,,Eleven fields,\n",
       {2, "field-count", "a comma at the end of the line?"}},
      {"unquoted comma in the message",
       "25.2,ZELM-1,,,,,,,,One, two\n",
       {2, "field-count", "not between double quotes?"}},
      {"empty grouping ID",
       "25.2,,,,,,,,,Tags can be merged.\n",
       {2, "empty-grouping-id", "Grouping ID is empty"}},
      {"letters in the version added",
       "v25.2,ZELM-1,,,,,,,,Tags.\n",
       {2, "version", "App Version \"v25.2\" is not a version"}},
      {"empty part in the first relevant version",
       "25.2.0.5,ZELM-1,,,,25..1.0,,,,Tags.\n",
       {2, "version", "Earliest Relevant Change Version \"25..1.0\""}},
      {"Changes-Since version with a letter",
       "25.1b,Changes-Since\n",
       {2, "version", "Changes-Since version \"25.1b\""}},
      {"Changes-Since row without a version",
       ",changes-since\n",
       {2, "version", "names no version"}},
      {"first relevant version equal to the version added",
       "25.2.0.5,ZELM-1,,,,25.2.0.5,,,,Tags.\n",
       {2, "relevance-range", "25.2.0.5 is not below App Version 25.2.0.5"}},
      {"first relevant version without a version added",
       ",ZELM-1,,,,25.0.0.0,,,,Tags.\n",
       {2, "relevance-range", "not below the empty App Version"}},
      {"short first relevant version",
       "25.2.0.5,ZELM-1,,,,25.0,,,,Tags.\n",
       {2, "relevance-version-parts", "write all four parts, as in 25.0.0.0"}},
      {"Misc",
       "25.2,Misc,,,,,,,,Shortcuts.\n",
       {2, "section-case", "\"Misc\" is not the section MISC"}},
      {"bugfix", "25.2,bugfix,,,,,,,,Fixes.\n", {2, "section-case", "section BUGFIX"}},
      {"semicolons after a change row",
       "25.2,ZELM-1,,,,,,,,Tags.\n25.3;ZELM-1;;;;;;;;Panels.\n",
       {3, "other-separator", "separated by commas, so it is one field to the loader"}},
      {"tabs before the first change row",
       "25.3\tZELM-1\t\t\t\t\t\t\t\tPanels.\n25.2,ZELM-1,,,,,,,,Tags.\n",
       {2, "other-separator", "split at tabs"}},
      {"neither message nor rating request",
       "25.2,ZELM-1,,,,,,,3f2a9c1,\n",
       {2, "no-message", "neither a message nor a rating request"}},
      {"UNREVIEWED with a feature's key",
       "25.2,UNREVIEWED,ZELM-2,,,,,,,Draft.\n",
       {2, "unreviewed-under-feature",
        "shown to every user who is shown the feature ZELM-2; write the salience Unreviewed"}},
      {"a date in the version added",
       "02/25/00,ZELM-1,,,,,,,,Tags.\n",
       {2, "spreadsheet-date", "the App Version \"02/25/00\" is a date"}},
      {"a changelist ID that is not hex",
       "25.2,ZELM-1,,,,,,,build-12,Tags.\n",
       {2, "changelist-id", "\"build-12\" is not hexadecimal"}},
      {"Jira ID of a section",
       "25.2,ZELM-2,BUGFIX,,,,,,,Fixes.\n",
       {2, "issue-key-of-item",
        "Jira ID \"BUGFIX\" is the key of the section BUGFIX, so the change is filed under "
        "BUGFIX instead of \"ZELM-2\""}},
      {"BUGFIX misspelt",
       "25.2,BUGFXI,,,,,,,,Fixes.\n",
       {2, "section-spelling", "\"BUGFXI\" is no section key (did you mean BUGFIX?)"}},
      {"MISC with a full stop",
       "25.2,MISC.,,,,,,,,Shortcuts.\n",
       {2, "section-spelling", "(did you mean MISC?)"}},
      {"hide under BUGFIX",
       "25.2,BUGFIX,,HideBetaFeature,,,,,,Fixed.\n",
       {2, "hide-under-section", "\"HideBetaFeature\" hides nothing under the section BUGFIX"}},
      {"Unreviewed as a grouping ID",
       "25.2,Unreviewed,,,,,,,,Notes.\n",
       {2, "section-case", "section UNREVIEWED"}},
      {"unknown grouping ID, near a key",
       "25.2,ZELM-l,,,,,,,,Tags.\n",
       {2, "unknown-grouping-id", "filed under INTERNAL (did you mean ZELM-1?)"}},
      {"unknown grouping ID with an unreviewed salience",
       "25.2,ZELM-9,,Unreviewed,,,,,,Tags.\n",
       {2, "unknown-grouping-id", "filed under UNREVIEWED"}},
      {"second usable address of an item",
       "25.2,ZELM-1,,,,,,https://forum.test/1,,Tags.\n"
       "25.3,ZELM-1,,,,,,https://forum.test/2,,More tags.\n",
       {3, "duplicate-view-more-url", "ZELM-1 already has the address from line 2"}},
      {"plain http",
       "25.2,ZELM-1,,,,,,http://forum.test/1,,Tags.\n",
       {2, "malformed-view-more-url", "(write https://)"}},
      {"scheme in capitals",
       "25.2,ZELM-1,,,,,,HTTPS://forum.test/1,,Tags.\n",
       {2, "malformed-view-more-url", "lower case"}},
      {"address on a section row",
       "25.2,BUGFIX,,,,,,https://forum.test/1,,Fixes.\n",
       {2, "section-view-more-url", "the section BUGFIX show no"}},
      {"platform near Mac",
       "25.2,ZELM-1,,,,,macOS,,,Tags.\n",
       {2, "platform",
        "\"macOS\" is neither Win nor Mac, so the platform filter ignores it; did "
        "you mean Mac?"}},
      {"platform far from any keyword",
       "25.2,ZELM-1,,,,,Linux,,,Tags.\n",
       {2, "platform", "the platform filter ignores it"}},
      {"rating keyword in the salience column",
       "25.2,ZELM-1,,RequestRating,,,,,,Tags.\n",
       {2, "salience", "RequestRating belongs in the Ask User For Rating column"}},
      {"salience near Headline",
       "25.2,ZELM-1,,Hedline,,,,,,Tags.\n",
       {2, "salience", "did you mean Headline?"}},
      {"template without an equals sign",
       "25.2,ZELM-1,,,,,,,,$$$/zelm/Tags/Merge\n",
       {2, "template-without-equals", "\"$$$/zelm/Tags/Merge\""}},
      {"doubled quotes in a quoted message",
       "25.2,MISC,,,,,,,,\"Fixes \"\"Export failed\"\" errors\"\n",
       {2, "doubled-quote", "the Public/Internal message reads \"Fixes Export failed errors\""}},
      {"message of blanks and a no-break space",
       "25.2,ZELM-1,,,,,,,, \t\xC2\xA0\n",
       {2, "blank-message", "only blanks"}},
      {"rating request on a section row",
       "25.2,BUGFIX,,,RequestRating,,,,,Fixes.\n",
       {2, "section-rating", "filed under the section BUGFIX"}},
      {"rating request moved to a section by its salience",
       "25.2,ZELM-1,,Unreviewed,Like tags?,,,,,Tags.\n",
       {2, "section-rating", "the section UNREVIEWED"}},
      {"column 3 naming another feature",
       "25.2,ZELM-2,ZELM-1,,,,,,,Tags.\n",
       {2, "issue-key-of-item", "Jira ID \"ZELM-1\" is the key of another feature"}},
      {"a later row repeating the very address",
       "25.2,ZELM-1,,,,,,https://forum.test/1,,Tags.\n"
       "25.3,ZELM-1,,,,,,https://forum.test/1,,More tags.\n",
       {3, "repeated-view-more-url", "this very view-more address from line 2"}},
      {"second Changes-Since row",
       "25.1,Changes-Since\n24.0,changes-since\n",
       {3, "changes-since-override", "replaces the version \"25.1\" of line 2"}},
      {"Windows-1252 bytes",
       "25.2,MISC,,,,,,,,Cr\xE9"
       "dits \x96 notes.\n",
       {2, "not-utf8", "byte 0xE9 is not UTF-8"}},
      {"a byte that Windows-1252 leaves undefined",
       "25.2,MISC,,,,,,,,Notes \x81.\n",
       {2, "not-utf8",
        "byte 0x81 is not UTF-8, so the panel shows the replacement character "
        "\xEF\xBF\xBD for it: save the file as UTF-8"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One expected problem per case means that the row must be sound in all other respects. A new
    // rule that also fires on one of these rows shows up here as a wrong count.
    ExpectProblems(Lint(kHeader + c.rows, kItems), {c.expected});
  }
  // An address filed by column 3 under an item that has one.
  ExpectProblems(Lint(kHeader + "25.2,ZELM-1,,,,,,https://forum.test/1,,Tags.\n"
                                "25.3,ZELM-2,ZELM-1,,,,,https://forum.test/2,,More tags.\n",
                      kItems),
                 {{3, "issue-key-of-item", "filed under ZELM-1 instead of \"ZELM-2\""},
                  {3, "duplicate-view-more-url", "ZELM-1 already has"}});
}

// The column is the character where the field, or the mark, begins.
TEST(LintRulesTest, ColumnsPointAtTheCharacter) {
  // Columns count characters from 1. For the salience case, "25.2,ZELM-1,," is 13 characters, so
  // Hedline begins at 14. A quoted field is located by its opening quote: in the second case that
  // is character 19. In the third, the two bytes of one accented letter count once, which gives 18
  // where counting bytes would give 19.
  struct Case {
    const char* name;
    std::string row;
    std::string rule;
    std::size_t column;
  } cases[] = {
      {"salience", "25.2,ZELM-1,,Hedline,,,,,,Tags.\n", "salience", 14},
      {"platform after a quoted field with a comma", "25.2,\"ZELM-1\",,,,,\"Lin,ux\",,,T.\n",
       "platform", 19},
      {"a character counted once however many bytes", "25.2,ZELM-1,\xC3\xA9,,,,Lnux,,,T.\n",
       "platform", 18},
      {"the first doubled quote", "25.2,MISC,,,,,,,,\"a \"\"b\"\" c\"\n", "doubled-quote", 21},
      {"the byte that is not UTF-8", "25.2,MISC,,,,,,,,\xC3\xA9t\xE9\n", "not-utf8", 20},
      {"the quote left open", "25.2,ZELM-1,,,,,,,,x \"open\n", "unterminated-quote", 22},
      {"no column for a row", "25.2,ZELM-1,,,,,,,Nine\n", "field-count", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problems = Lint(kHeader + c.row, kItems);
    // The checks below read the first problem, so an empty result has to stop the test here.
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    EXPECT_EQ(problems[0].rule, c.rule);
    // Column 0 means that the problem belongs to the row as a whole, as with a wrong number of
    // fields.
    EXPECT_EQ(problems[0].column, c.column);
  }
}

// Files that show users nothing, or nothing but garbage: one error each, at
// the line that says why.
TEST(LintFileRulesTest, FilesWithoutChangesOrInAnotherEncoding) {
  // These cases call LintText directly, because the Lint helper above switches off no-change-rows
  // and missing-changes-since, two of the rules under test here.
  struct Case {
    const char* fixture;
    Expected expected;
  } cases[] = {
      {"lint/empty.csv", {1, "no-change-rows", "the file is empty"}},
      {"lint/header-only.csv", {1, "no-change-rows", "no row after the header row"}},
      {"lint/semicolons.csv", {2, "no-change-rows", "the rows look separated by \";\""}},
      {"lint/tabs.csv", {1, "no-change-rows", "the rows look separated by tabs"}},
      {"lint/utf16-bom.csv",
       {1, "utf-16", "saved as UTF-16LE with a byte-order mark, not as UTF-8"}},
      {"lint/utf16be.csv", {1, "utf-16", "saved as UTF-16BE, not as UTF-8"}},
      {"lint/no-changes-since.csv",
       {1, "missing-changes-since", "so it reads \"Changes since v\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    // The single expected problem also shows that the other rules stay silent. A file in UTF-16,
    // for instance, gets its encoding error and not a further one for each garbled row.
    ExpectProblems(LintText(zelmtest::ReadFixture(c.fixture), {kItems, std::nullopt}),
                   {c.expected});
  }
  ExpectProblems(LintText("Notes\n\n25.2;MISC\n", {kItems, std::nullopt}),
                 {{1, "no-change-rows", "no row has ten comma-separated fields and a grouping"}});
  // Blanks and line ends alone count as an empty file, whichever kind of line end they use.
  ExpectProblems(LintText("\n\r\n  \n", {kItems, std::nullopt}),
                 {{1, "no-change-rows", "the file is empty"}});
}

// UTF-16 is recognised without a byte-order mark by where the zero bytes of plain letters fall:
// second in each pair for little-endian, first for big-endian.
TEST(LintFileRulesTest, UTF16NeedsItsZeroBytes) {
  using whatsnew::lint::Utf16Name;
  // The length is given because the string has zero bytes inside. Built from the literal alone, it
  // would end at the first of them and hold just "a".
  EXPECT_EQ(Utf16Name(std::string("a\0b\0c\0", 6)), "UTF-16LE");
  EXPECT_EQ(Utf16Name(std::string("\0a\0b", 4)), "UTF-16BE");
  EXPECT_EQ(Utf16Name("\xFE\xFF"), "UTF-16BE with a byte-order mark");
  EXPECT_EQ(Utf16Name(kHeader), std::nullopt);
  EXPECT_EQ(Utf16Name(""), std::nullopt);
  EXPECT_EQ(Utf16Name(std::string("a,b\0,c,d,e,f,g,h,i,j,k", 23)), std::nullopt)
      << "a stray zero byte";
}

// The platform the library runs on comes from the client platform name;
// on one the file format does not name, Win and Mac rows are both hidden.
TEST(LintFileRulesTest, HostPlatformThatTheFormatDoesNotName) {
  // The items include the feature that the fixture's rows name, so no unknown-grouping-id finding
  // mixes with those about the platform.
  const std::string text = zelmtest::ReadFixture("lint/platforms.csv");
  const ItemKeys items = {"ZELM-10", "MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"};
  // Names that count as Mac or Windows come in several spellings, such as MacIntel and win32, and
  // give no finding. An empty name tells nothing about the platform and is treated like a missing
  // one.
  struct Case {
    const char* platform;
    std::vector<Expected> expected;
  } cases[] = {
      {"Linux",
       {{3, "host-platform",
         "\"Linux\" is neither Windows nor Mac, so the platform filter hides "
         "this Mac row"},
        {4, "host-platform", "hides this Win row"}}},
      {"macOS", {}},
      {"MacIntel", {}},
      {"Windows", {}},
      {"win32", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    // The empty name is passed as a value that is present but empty, which is a different input
    // from the nullopt used below.
    ExpectProblems(LintText(text, {items, c.platform}), c.expected);
  }
  EXPECT_TRUE(LintText(text, {items, std::nullopt}).empty()) << "without a host";
}

TEST(LintFileRulesTest, DisabledRulesAreNotRun) {
  const std::string text =
      zelmtest::ReadFixture("lint/no-changes-since.csv") + "25.2,ZELM-1,,Hedline,,,,,,Tags.\n";
  // With the one rule disabled its finding disappears, while the salience finding on the appended
  // row shows that the others still run.
  ExpectProblems(LintText(text, {kItems, std::nullopt}, {"missing-changes-since"}),
                 {{3, "salience", "Hedline"}});
  // Without the encoding rule, the others read the garbled rows.
  const auto garbled =
      LintText(zelmtest::ReadFixture("lint/utf16-bom.csv"), {kItems, std::nullopt}, {"utf-16"});
  // Without this check, the loop below would pass on an empty result and prove nothing.
  ASSERT_FALSE(garbled.empty());
  for (const Problem& problem : garbled) EXPECT_NE(problem.rule, "utf-16");
}

// Every rule has a name, a severity and a line of help; the names are unique.
TEST(LintFileRulesTest, RuleTable) {
  // Names are what --disable takes and what reports print, so two rules with one name could not be
  // told apart.
  std::set<std::string_view> names;
  for (const whatsnew::lint::Rule& rule : whatsnew::lint::Rules()) {
    SCOPED_TRACE(std::string(rule.name));
    // The insertion reports false for a name that is already in the set.
    EXPECT_TRUE(names.insert(rule.name).second);
    EXPECT_FALSE(rule.help.empty());
    // The list of rules prints one rule per line, so a line feed in the help would break it.
    EXPECT_EQ(rule.help.find('\n'), std::string_view::npos);
    // A rule may check rows or the file. With neither function it would be listed but could not
    // find anything.
    EXPECT_TRUE(rule.checkRow != nullptr || rule.checkFile != nullptr);
    // A rule marked alone has no row check. By the check above, it must then have a file check.
    if (rule.alone) {
      EXPECT_EQ(rule.checkRow, nullptr) << "reads the text alone";
    }
  }
}

TEST(LintRulesTest, FirstQualifyingRowThatLooksLikeAChangeIsAMissingHeader) {
  // The first row that qualifies is taken as the header, so a data row in that place is lost. The
  // title and the blank line of the second case don't qualify, which leaves the change row behind
  // them to be taken. In the last case "25" is written as \x32\x35, because plain digits after
  // \xBF would be read as part of that escape.
  struct Case {
    const char* name;
    std::string text;
    std::string fragment;
  } cases[] = {
      {"change row first", "25.2,ZELM-1,,,,,,,,Tags.\n25.3,ZELM-1,,,,,,,,More.\n",
       "change row, so it is read as the header and lost"},
      {"after a title and a blank line", "What's New\n\n25.2,ZELM-1,,,,,,,,Tags.\n", "change row"},
      {"Changes-Since row first", "25.1,Changes-Since\n25.3,ZELM-1,,,,,,,,More.\n",
       "Changes-Since row, so it is read as the header and ignored"},
      {"behind a byte-order mark", "\xEF\xBB\xBF\x32\x35.2,ZELM-1,,,,,,,,Tags.\n", "change row"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problems = Lint(c.text, kItems);
    // One problem in all: the row taken as the header isn't checked as a change row too.
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    EXPECT_EQ(problems[0].rule, "missing-header");
    EXPECT_NE(problems[0].message.find(c.fragment), std::string::npos) << problems[0].message;
  }
}

// Rows that are right, or that are skipped on purpose, report nothing.
TEST(LintRulesTest, SoundRowsReportNothing) {
  // The opposite of the one-problem cases: each stands close to a rule without breaking it. Two
  // Changes-Since rows with the same version override nothing. "Bugfix" in column 2 is harmless
  // when column 3 files the change under ZELM-2. A row without a message is sound if it asks for a
  // rating.
  struct Case {
    const char* name;
    std::string rows;
  } cases[] = {
      {"title, blank and comment rows",
       "What's New in Zelm Studio\n\n,,,,,,,,,\nAuto-tagging (ZELM-1),,,,,,,,,\n# notes\n"},
      {"Changes-Since rows", "25.1,Changes-Since\n25.1,changes-since,,,,,,,,\n"},
      {"keywords in any letter case",
       "25.2,ZELM-1,,headline,,,WIN,,,Tags.\n25.2,ZELM-1,,HIDEBETAFEATURE,,,mac,,,Tags.\n"},
      {"INTERNAL in any letter case, column 3 naming a feature",
       "25.2,internal,ZELM-1,,,,,,,Note.\n25.2,Bugfix,ZELM-2,,,,,,,Fix.\n"},
      {"quoted commas", "25.2,MISC,,,,,,,,\"Dock, stack and float\"\n"},
      {"an empty quoted field", "25.2,MISC,\"\",,,,,,,Docks.\n"},
      {"relevance range of full versions", "25.2.0.7,ZELM-1,,,,25.0.0.0,,,,Tags.\n"},
      {"build number of 1000 or more", "25.2.0.1017,ZELM-1,,,,,,,,Tags.\n"},
      {"one usable address per item",
       "25.2,ZELM-1,,,,,,,,Tags.\n25.2,ZELM-2,,,,,,https://forum.test/2,,Panels.\n"
       "25.2,ZELM-1,,,,,,https://forum.test/1,,Tags again.\n"},
      {"rating request with a message and the keyword", "25.2,ZELM-1,,,RequestRating,,,,,Tags.\n"},
      {"rating request without a message, for the rating panel",
       "25.2,ZELM-1,,,How are tags?,,,,,\n"},
      {"template with a default text", "25.2,ZELM-1,,,,,,,,$$$/zelm/Tags/Merge=Tags merge.\n"},
      {"last row without a line feed", "25.2,ZELM-1,,,,,,,,Tags."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The header comes first, so none of these rows is taken for it.
    const auto problems = Lint(kHeader + c.rows, kItems);
    EXPECT_TRUE(problems.empty()) << Describe(problems);
  }
}

TEST(LintRulesTest, LineNumbersCountEveryLineFeed) {
  const std::string rows = "\n\n25.2,ZELM-1,,Hedline,,,,,,Tags.\n";
  const auto lf = Lint(kHeader + rows, kItems);
  ExpectProblems(lf, {{4, "salience", "Hedline"}});

  // Carriage returns neither end rows nor reach the fields.
  std::string crlf;
  // Builds the same text with a carriage return before each line feed. The expected line and value
  // are those of the first check.
  for (const char c : kHeader + rows) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ExpectProblems(Lint(crlf, kItems), {{4, "salience", "\"Hedline\" is no"}});

  // A quote open across lines does not shift the lines after it.
  const auto quoted = Lint(
      kHeader + "25.2,ZELM-1,,,,,,,,\"Cut\nin\nthree\"\n25.2,ZELM-1,,,,,Lnux,,,Tags.\n", kItems);
  ExpectProblems(quoted, {{2, "unterminated-quote", "up to line 4"}, {5, "platform", "Lnux"}});
}

// As a reader goes along the line, left to right, whatever the order of the
// rules that find them.
TEST(LintRulesTest, ProblemsOfOneLineFollowTheirColumns) {
  // The four marks begin at columns 6, 12, 22 and 28. They come from four different rules, so this
  // order can't be had by printing the findings rule by rule.
  const auto problems = Lint(kHeader + "25.2,Misc,,Hedline,,,macOS,http://x.test,,\n", kItems);
  ExpectProblems(problems, {{2, "section-case", "Misc"},
                            {2, "salience", "Hedline"},
                            {2, "platform", "macOS"},
                            {2, "malformed-view-more-url", "http://x.test"}});
  for (std::size_t i = 1; i < problems.size(); ++i) {
    // Strictly rising, so a column of 0, as used for a whole row, would fail anywhere after the
    // first problem.
    EXPECT_LT(problems[i - 1].column, problems[i].column) << Describe(problems);
  }
}

TEST(LintRulesTest, WithoutAHostTheFileNamesTheFeatures) {
  const std::string rows =
      "25.2,ZELM-7,,,,,,https://forum.test/1,,Tags.\n"
      "25.2,ZELM-8,ZELM-7,,,,,https://forum.test/2,,Tags again.\n"
      "25.2,Misc,,,,,,,,Shortcuts.\n";
  // No grouping ID is unknown, but column 3 still files by the keys of
  // column 2, and a mis-cased section is no feature.
  ExpectProblems(Lint(kHeader + rows, std::nullopt),
                 {{3, "issue-key-of-item", "filed under ZELM-7 instead of \"ZELM-8\""},
                  {3, "duplicate-view-more-url", "ZELM-7 already has the address from line 2"},
                  {4, "section-case", "Misc"}});
  // With a host that has neither feature, both are unknown.
  const auto hosted = Lint(kHeader + rows, kItems);
  // For the hosted run, only the number of problems and the first rule are pinned. The size check
  // comes first so that the index below is valid.
  ASSERT_EQ(hosted.size(), 4u) << Describe(hosted);
  EXPECT_EQ(hosted[0].rule, "unknown-grouping-id");
}

// A host's list always has the sections, so the loader files every change;
// the rule reads the row the loader would drop.
TEST(LintRulesTest, ChangeWithoutAnyItemIsDropped) {
  // The rule's check is called directly on a row built by hand, because a text that goes through
  // LintText has its changes filed and would not reach this case.
  const whatsnew::lint::Rule& rule = RuleNamed("dropped-change");
  // Ten fields in the order of the header. The salience Unreviewed matters: it is why the message
  // names UNREVIEWED as the item that is lacking.
  const std::vector<zelm::UTF8String> fields = {"25.2", "ZELM-8", "", "Unreviewed", "",
                                                "",     "",       "", "",           "Lost."};
  whatsnew::lint::RowFacts row;
  row.line = 4;
  row.kind = whatsnew::lint::RowKind::kChange;
  row.fields = fields;
  whatsnew::lint::Findings findings;
  // The filing is left at its default, which stands for a change that no item has taken.
  rule.checkRow(row, findings);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].message,
            "no item takes this change (the host's list has no UNREVIEWED item), so it is dropped");
  row.filing.filed = true;
  // Emptied so that the last check sees just what the second call adds.
  findings.clear();
  rule.checkRow(row, findings);
  EXPECT_TRUE(findings.empty());
}

TEST(LintRulesTest, QuotedValuesShowControlCharactersAndStayShort) {
  // The first row has an escape character and U+009B in its salience, the second a template with a
  // key of 100 letters. The control-character rule is disabled, which leaves one problem per row:
  // the salience and the missing equals sign.
  const auto problems = LintText(kHeader + "25.2,ZELM-1,,Head\x1b[2Jline\xC2\x9B,,,,,,Tags.\n" +
                                     "25.2,ZELM-1,,,,,,,,$$$/" + std::string(100, 'k') + "\n",
                                 {kItems, std::nullopt},
                                 {"missing-changes-since", "no-change-rows", "control-character"});
  ASSERT_EQ(problems.size(), 2u) << Describe(problems);
  EXPECT_NE(problems[0].message.find("\"Head\\x1B[2Jline\\u009B\""), std::string::npos)
      << problems[0].message;
  // A long value is cut and closed with three dots inside the quotes, so the message stays
  // readable.
  EXPECT_NE(problems[1].message.find("kkk...\""), std::string::npos) << problems[1].message;
}

TEST(LintHintsTest, KeywordHints) {
  // A hint depends on the value and on its column. A near miss such as Hedline gets the keyword it
  // resembles, and a keyword of another column is sent there. RequestRatings in the salience
  // column gets both. Linux is too far from Win for a hint, but Lin is one letter away and gets
  // one. An empty value or an unrelated word gets none.
  struct Case {
    const char* value;
    Column column;
    std::string hint;
  } cases[] = {
      {"Hedline", Column::kSalience, "did you mean Headline?"},
      {"Detial", Column::kSalience, "did you mean Detail?"},
      {"HideBetaFeatureFromExtern", Column::kSalience, "did you mean HideBetaFeatureFromExternal?"},
      {" Headline", Column::kSalience, "the blanks around it count: write Headline"},
      {"RequestRating", Column::kSalience,
       "RequestRating belongs in the Ask User For Rating column"},
      {"RequestRatings", Column::kSalience,
       "did you mean RequestRating? RequestRating belongs in the Ask User For Rating column"},
      {"mac", Column::kSalience, "Mac belongs in the Only Relevant Platform column"},
      {"macOS", Column::kRelevantPlatform, "did you mean Mac?"},
      {"Windows", Column::kRelevantPlatform, "did you mean Win?"},
      {"Wni", Column::kRelevantPlatform, "did you mean Win?"},
      {"Headline", Column::kRelevantPlatform, "Headline belongs in the Salience column"},
      {"Linux", Column::kRelevantPlatform, ""},
      {"Lin", Column::kRelevantPlatform, "did you mean Win?"},
      {"", Column::kSalience, ""},
      {"Important", Column::kSalience, ""},
      // A value asked again, in another column, has that column's hint.
      {"Mac", Column::kRelevantPlatform, "the blanks around it count: write Mac"},
      {"Mac", Column::kSalience, "Mac belongs in the Only Relevant Platform column"},
  };
  // Twice over: the second time the hints are those remembered.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.value);
      EXPECT_EQ(whatsnew::lint::KeywordHint(c.value, c.column), c.hint);
    }
  }
}

// A swap of two neighbouring letters counts as one step, so "Wni" is 1 away from "Win" and not 2.
// "kitten" to "sitting" takes two replacements and one insertion.
TEST(LintHintsTest, EditDistanceCountsTranspositionsAndIgnoresCase) {
  using whatsnew::lint::EditDistance;
  EXPECT_EQ(EditDistance("Headline", "headline"), 0u);
  EXPECT_EQ(EditDistance("Hedline", "Headline"), 1u);
  EXPECT_EQ(EditDistance("Wni", "Win"), 1u);
  // Against an empty word the distance is the length of the other one.
  EXPECT_EQ(EditDistance("", "Mac"), 3u);
  EXPECT_EQ(EditDistance("kitten", "sitting"), 3u);
  // Both words have ten characters and none can be kept in place, so all ten are replaced.
  EXPECT_EQ(EditDistance("ZELM-10048", "UNREVIEWED"), 10u);
}

// Words that part early and meet again later are still compared to the end;
// the search gives up only on a word that can no longer come within reach.
TEST(LintHintsTest, NearestWordWithinTheLimit) {
  using whatsnew::NearestWord;
  // The result is an index into this array. The size of the array, 4, stands for no word near
  // enough, so callers have to check for it before they index.
  const std::string_view sections[] = {"MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"};
  // Swaps and single missing letters are found, also at the very start of a word. BUGFIXES is two
  // letters too long and still matches, while XYZINTERNAL with three extra letters does not.
  struct Case {
    std::string_view value;
    std::size_t nearest;
  } cases[] = {
      {"UNREVEIWED", 3}, {"unreviewd", 3}, {"NUREVIEWED", 3}, {"INTERNLA", 2},
      {"ZELM-10048", 4}, {"BUGFIXES", 1},  {"MSIC", 0},       {"XYZINTERNAL", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(NearestWord(c.value, sections), c.nearest);
  }
}

TEST(LintHintsTest, NearKeysFoldLookAlikes) {
  // The list holds two keys that differ in letter case alone, so they fold to the same form. This
  // decides what happens when a mistyped key could mean either.
  const std::vector<std::string_view> items = {"ZELM-2101", "ZELM-10", "MISC", "zelm-10"};
  const whatsnew::lint::NearKeys keys(items);
  // A lower-case L stands in for the digit 1.
  EXPECT_EQ(keys.Find("ZELM-2l01"), "ZELM-2101");
  // Blanks around the key, letter case and an underscore in place of the hyphen are folded away as
  // well.
  EXPECT_EQ(keys.Find(" zelm_2101 "), "ZELM-2101");
  // The letter O stands in for zero. Capitals sort before small letters, so ZELM-10 is the smaller
  // of the two candidates.
  EXPECT_EQ(keys.Find("ZELM-1O"), "ZELM-10") << "the smaller of two keys that fold alike";
  EXPECT_EQ(keys.Find("ZELM-2101"), "") << "an exact key needs no hint";
  // A different digit is no look-alike. It may well be another real key, so no suggestion is made
  // although just one character differs.
  EXPECT_EQ(keys.Find("ZELM-2102"), "");
}

// Two features, as a host with a registry holds them.
const ItemKeys kTagsAndPanels = {"ZELM-10", "ZELM-20", "MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"};

// The rules for what users would miss, each on a fixture of its own.
TEST(LintRulesTest, RulesOfWhatUsersWouldMissOnTheirFixtures) {
  const whatsnew::lint::HostFacts host{kTagsAndPanels, "Windows", "25.2.0.20", "host.json"};
  struct Case {
    const char* fixture;
    std::vector<Expected> expected;
  } cases[] = {
      {"lint/hidden-from-external.csv",
       {{4, "hidden-from-external",
         "the salience HideBetaFeatureFromExternal hides the whole feature ZELM-10 from external "
         "users, not only this change: all 5 of its changes and its rating request are shown "
         "only to users with the internal-features right (line 7 hides it too)"},
        {8, "hide-under-section",
         "the salience \"HideBetaFeatureFromExternal\" hides nothing under the section MISC: "
         "sections are never hidden, so the change is shown to every user"}}},
      // A sheet exported without its cells formatted as Text.
      {"lint/spreadsheet-cells.csv",
       {{3, "changelist-id", "\"451237\" is short and all digits"},
        {4, "changelist-id", "\"2.301E+48\" is a number in scientific notation"},
        {5, "spreadsheet-date", "the Jira ID \"09/01/01\" is a date"},
        {6, "version-as-number", "App Version 3.1 is the one value without quotes"},
        {7, "lost-characters", "\"Translated into ???.\" holds question marks"},
        {8, "lost-characters", "\"Party time ?now.\""}}},
      {"lint/spreadsheet-title-row.csv",
       {{2, "header-as-change", "but line 1 was read as the header (a title row above"}}},
      {"lint/swapped-header.csv",
       {{1, "header-titles",
         "the header calls column 9 \"Message\", but the loader reads column 9 as the "
         "Changelist ID and column 10 as the Public/Internal message"},
        {1, "header-titles", "column 10 \"Changelist ID\""},
        {3, "changelist-id", "\"The start screen is faster.\" is not hexadecimal"}}},
      {"lint/version-after-client.csv",
       {{5, "version-after-client",
         "App Version 25.2.0.21 is later than the host's client version 25.2.0.20, yet its users "
         "are shown the change"},
        {6, "version-after-client", "App Version 25.3 is later"},
        {7, "version-after-client", "App Version 26 is later"},
        {8, "version-after-client", "App Version 25.2.1 is later"}}},
      {"lint/duplicate-rows.csv",
       {{5, "duplicate-row",
         "this change row repeats the one of line 3, so the panel shows the change twice"},
        {6, "duplicate-row", "the one of line 3"},
        {8, "duplicate-row", "the one of line 4"},
        {11, "duplicate-row", "the one of line 7"}}},
      {"lint/control-characters.csv",
       {{3, "control-character",
         "the Public/Internal message holds the control character ESC (U+001B), which is no "
         "text"},
        {4, "control-character", "the Changelist ID holds the control character BEL (U+0007)"},
        {5, "control-character", "DEL (U+007F)"},
        {6, "control-character", "CSI (U+009B)"},
        {7, "control-character", "NUL (U+0000)"}}},
      {"lint/message-blanks.csv",
       {{3, "message-blanks", "\" Tags appear as you import.\" begins with blanks"},
        {4, "message-blanks", "\"Tags can be merged.  \" ends with blanks"},
        {5, "message-blanks", "\"\\x09Tags can be renamed. \" begins and ends with blanks"},
        {6, "message-blanks", "Tags can be exported.\xC2\xA0\" ends with blanks"},
        {8, "blank-message", "only blanks"}}},
      // The loader's tokenizer drops the quotes, so the quoted keyword
      // makes the row a Changes-Since row when split at ";".
      {"lint/semicolons-quoted.csv", {{2, "no-change-rows", "the rows look separated by \";\""}}},
      // A spreadsheet's notes column K, and its deleted empty column E: one
      // problem on the header, none on each row.
      {"lint/header-extra-column.csv",
       {{1, "header-field-count",
         "the header row has 11 fields, not 10: its field 11 \"Notes\", after \"Public/Internal "
         "message\", is a column the file format does not have"},
        {2, "no-change-rows", "no row after the header row is a change row"}}},
      {"lint/header-missing-column.csv",
       {{1, "header-field-count",
         "the header row has 9 fields, not 10: the column \"Ask User For Rating\" (column 5 of "
         "the file format) is missing between \"Salience\" and \"Earliest Relevant Change "
         "Version\""},
        {2, "no-change-rows", "no row after the header row is a change row"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    // No rule is disabled here, so each fixture has to be sound apart from the problems listed for
    // it, its Changes-Since row included.
    ExpectProblems(LintText(zelmtest::ReadFixture(c.fixture), host), c.expected);
  }
}

TEST(LintRulesTest, ColumnsOfControlCharactersAndBlanks) {
  // The same fixture as in the test above, which checks lines and messages. Here the columns alone
  // are compared.
  const auto control = LintText(zelmtest::ReadFixture("lint/control-characters.csv"),
                                {kTagsAndPanels, std::nullopt});
  std::vector<std::size_t> columns;
  for (const Problem& problem : control) columns.push_back(problem.column);
  // After a quote, and on a line with a carriage return before its line
  // feed; a character of two bytes counts once.
  EXPECT_EQ(columns, (std::vector<std::size_t>{30, 27, 32, 37, 29})) << Describe(control);
  // The blank is at the end of the message, but the finding points at the field. "25.2,ZELM-10"
  // and 8 commas are 20 characters, so the opening quote is at 21.
  const auto blanks = LintText(kHeader + "25.1,Changes-Since\n25.2,ZELM-10,,,,,,,,\"Tags. \"\n",
                               {kTagsAndPanels, std::nullopt});
  ASSERT_EQ(blanks.size(), 1u) << Describe(blanks);
  EXPECT_EQ(blanks[0].column, 21u);
}

// Without a client version, or without a host, no App Version is late.
TEST(LintRulesTest, VersionAfterClientNeedsTheHostsVersion) {
  const std::string text = zelmtest::ReadFixture("lint/version-after-client.csv");
  EXPECT_TRUE(LintText(text, {kTagsAndPanels, "Windows"}).empty());
  EXPECT_TRUE(LintText(text, {}).empty());
  // The host does have a version here, but a later one than all the rows: even App Version 26 is
  // below 26.0.0.1.
  EXPECT_EQ(LintText(text, {kTagsAndPanels, "Windows", "26.0.0.1"}).size(), 0u);
}

// What the loaded list says of each change line is what lint reports: the
// marks of duplicate addresses and of unknown grouping IDs, line by line.
TEST(LintFilingTest, ReportsTheMarksOfTheLoadedList) {
  // These keys feed both sides of the comparison: they are registered as features for the loader
  // and put into the items that lint is given. If the two differed, the marks would differ too.
  const ItemKeys features = {"ZELM-10",   "ZELM-20",   "ZELM-2101", "ZELM-2210", "ZELM-2550",
                             "ZELM-2302", "ZELM-2415", "ZELM-1987", "ZELM-1850"};
  // The registry is shared by the whole process, so features left by an earlier test are removed
  // first. The count at the end relies on that.
  zelm::config::ClearBetaFeatures();
  for (const std::string& key : features) {
    zelm::config::RegisterBetaFeature(
        "beta-" + key, zelm::feature::BetaFeature(key, u"", u"", {}, {}), true, true);
  }
  // A loaded list has the four sections beside its features, so lint's items need them as well.
  ItemKeys items = features;
  for (const char* section : {"MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"}) items.insert(section);
  // Opened in binary mode, so that the bytes reach the loader and lint unchanged on platforms that
  // translate line ends.
  std::ifstream example(std::string(ZELM_EXAMPLES_DIR) + "/WhatsNew.csv", std::ios::binary);
  std::ostringstream exampleText;
  exampleText << example.rdbuf();
  const std::string routing =
      kHeader +
      "25.2,ZELM-10,ZELM-20,,,,,https://a.test/1,,Column 3 wins.\n"
      "25.2,internal,ZELM-10,,,,,https://a.test/2,,Internal wins over column 3.\n"
      "25.2,ZELM-99,ZELM-10,,,,,https://a.test/3,,Column 3 rescues.\n"
      "25.2,ZELM-10,,unreviewed,,,,http://a.test/4,,Unreviewed.\n"
      "25.2,ZELM-98,,Unreviewed,,,,https://a.test/5,,Unknown and unreviewed.\n"
      "25.2,MISC,,,,,,,,Misc.\n25.2,Misc,,,,,,https://a.test/6,,Not misc.\n"
      "25.2,ZELM-20,,,,,,https://a.test/7,,Twice.\n25.2,ZELM-20,,,,,,https://a.test/7,,Again.\n";
  const std::string texts[] = {zelmtest::ReadFixture("lint/problems.csv"), exampleText.str(),
                               routing};
  for (const std::string& text : texts) {
    // The start of the text is enough to tell which of the three failed.
    SCOPED_TRACE(text.substr(0, 80));
    // Loads the text with the library itself, which makes its marks the reference for lint. The
    // two callbacks do nothing, since the test needs just the loaded lines.
    const zelmwhatsnew::FeatureListData list(
        zelmtest::U8(text), [](const zelm::UTF8String&) { return zelm::UTF8String(); },
        [](const zelm::UTF8String&, const zelm::UTF8String&) {});
    // Sets of file lines, since the loaded list is ordered by item and the lint report by line.
    std::set<std::size_t> duplicateAddresses, unknownIDs;
    for (const au::ChangeLine& line : au::ChangeLinesOf(list)) {
      if (line.duplicateViewMoreURL) duplicateAddresses.insert(line.fileLine);
      if (line.unknownGroupingID) unknownIDs.insert(line.fileLine);
    }
    std::set<std::size_t> reportedAddresses, reportedIDs;
    for (const Problem& problem : LintText(text, {items, std::nullopt})) {
      // The loader has one mark for an address that comes too late. Lint splits it in two, by
      // whether the address differs or is repeated, so both rules count towards the same set.
      if (problem.rule == "duplicate-view-more-url" || problem.rule == "repeated-view-more-url") {
        reportedAddresses.insert(problem.line);
      }
      // Likewise, a section key in the wrong letter case is an unknown grouping ID to the loader,
      // while lint reports it under a rule of its own.
      if (problem.rule == "unknown-grouping-id" || problem.rule == "section-case") {
        reportedIDs.insert(problem.line);
      }
    }
    // Guards the comparison below: two empty sets would be equal as well.
    EXPECT_FALSE(duplicateAddresses.empty());
    EXPECT_EQ(reportedAddresses, duplicateAddresses);
    EXPECT_EQ(reportedIDs, unknownIDs);
  }
  // Lint puts the registry it found back.
  std::set<std::string> registered;
  // Taken after the lint runs above. The number of features, one sample key and its enabled state
  // have to be as they were registered before.
  for (const auto& entry : zelm::feature::GetConstBetaFeatureMap()) registered.insert(entry.first);
  EXPECT_EQ(registered.size(), features.size());
  EXPECT_EQ(registered.count("beta-ZELM-10"), 1u);
  EXPECT_TRUE(zelm::feature::IsFeatureEnabled("beta-ZELM-10"));
}

// Several hosts: what holds for the file once, what holds for some hosts
// naming them, what holds for all of them once and unnamed.
TEST(LintHostsTest, EachHostsProblemsOnceNamingTheHostsThatHaveThem) {
  // The two hosts differ in three ways: the first lacks ZELM-2, has an older client version and
  // runs on a platform that the file format names.
  const whatsnew::lint::HostFacts hosts[] = {
      {ItemKeys{"ZELM-1", "MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"}, "Windows", "25.2.0.20",
       "a.json"},
      {ItemKeys{"ZELM-1", "ZELM-2", "MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"}, "Linux",
       "25.9.0.1", "b.json"}};
  const std::string text = kHeader +
                           "25.1,Changes-Since\n"
                           "25.2.0.30,ZELM-2,,Hedline,,,,,,Panels.\n"
                           "25.2.0.10,ZELM-9,,,,,Mac,,,Unknown to both.\n";
  const auto problems = whatsnew::lint::LintForHosts(zelmtest::U8(text), hosts);
  // Five problems for two hosts. Both find ZELM-9 unknown and Hedline misspelt, yet each of these
  // appears once.
  ExpectProblems(problems, {{3, "version-after-client", "25.2.0.30 is later than"},
                            {3, "unknown-grouping-id", "\"ZELM-2\" names no item"},
                            {3, "salience", "Hedline"},
                            {4, "unknown-grouping-id", "\"ZELM-9\" names no item"},
                            {4, "host-platform", "\"Linux\""}});
  // Entry i lists the hosts of problem i. The version and ZELM-2 concern the first host, the
  // platform the second. An empty list marks what doesn't depend on which host is chosen.
  const std::vector<std::vector<std::string>> named = {{"a.json"}, {"a.json"}, {}, {}, {"b.json"}};
  for (std::size_t i = 0; i < problems.size(); ++i) EXPECT_EQ(problems[i].hosts, named[i]) << i;
  // Host names are added when the message is printed and are not part of the stored message.
  EXPECT_EQ(whatsnew::lint::MessageWithHosts(problems[0]),
            problems[0].message + " (with host a.json)");
  Problem three = problems[0];
  // Three names show the joining: commas between them, "and" before the last, and "hosts" in the
  // plural.
  three.hosts = {"a.json", "b.json", "c.json"};
  EXPECT_EQ(whatsnew::lint::MessageWithHosts(three),
            three.message + " (with hosts a.json, b.json and c.json)");
  // One host is a run of its own, and no host a run without one.
  EXPECT_EQ(whatsnew::lint::LintForHosts(zelmtest::U8(text), {hosts, 1}).size(), 4u);
  EXPECT_EQ(whatsnew::lint::LintForHosts(zelmtest::U8(text), {}).size(), 1u);
}

// One problem of each shape that the reports treat differently: with a column, with column 0 for a
// whole row, and with the name of a host. Both report tests below refer to them by index.
std::vector<Problem> SampleProblems() {
  Problem located{3, 14, "salience", whatsnew::lint::Severity::kWarning, "salience \"x\"", {}};
  Problem lineOnly{5, 0, "field-count", whatsnew::lint::Severity::kError, "row has 9", {}};
  Problem hosted{6,      1,         "version-after-client", whatsnew::lint::Severity::kError,
                 "late", {"a.json"}};
  return {located, lineOnly, hosted};
}

TEST(LintReportTest, JsonCarriesItsFormatVersion) {
  std::ostringstream out;
  const auto report = whatsnew::lint::MakeLintReport("json", out);
  // A report takes the findings file by file and is closed with Finish. The output is read after
  // that.
  report->File("notes.csv", SampleProblems());
  report->File("-", {});
  report->Finish();
  std::istringstream lines(out.str());
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  // Compared as raw text, since parsing would hide the order of the keys. The prefix is 41
  // characters long, up to the comma after the file name.
  EXPECT_EQ(first.substr(0, 41), "{\"formatVersion\": 1, \"file\": \"notes.csv\",");
  const nlohmann::json report1 = nlohmann::json::parse(first);
  EXPECT_EQ(report1.at("problems").size(), 3u);
  // Column 0 is left out and not written as 0. In the same way, hosts is missing when no host is
  // named.
  EXPECT_FALSE(report1["problems"][1].contains("column"));
  EXPECT_EQ(report1["problems"][2]["hosts"], nlohmann::json::array({"a.json"}));
  EXPECT_FALSE(report1["problems"][0].contains("hosts"));
  // A file without problems still gets its line, and "-" is shown as <stdin>.
  EXPECT_EQ(second, "{\"formatVersion\": 1, \"file\": \"<stdin>\", \"problems\": []}");
}

TEST(LintReportTest, SarifLogOfAllFiles) {
  std::ostringstream out;
  auto report = whatsnew::lint::MakeLintReport("sarif", out);
  // The name has an apostrophe and a blank, both of which have to be escaped in a URI.
  report->File("docs/What's New.csv", SampleProblems());
  report->File("/tmp/notes.csv", {SampleProblems()[0]});
  report->File("-", {SampleProblems()[1]});
  report->Finish();
  // SARIF is one document for the whole run, unlike the JSON format with its line per file, so it
  // is parsed as a whole once Finish has been called.
  const nlohmann::json log = nlohmann::json::parse(out.str());
  EXPECT_EQ(log.at("version"), "2.1.0");
  EXPECT_EQ(log.at("$schema"), "https://json.schemastore.org/sarif-2.1.0.json");
  ASSERT_EQ(log.at("runs").size(), 1u);
  const nlohmann::json& run = log["runs"][0];
  // Tells readers how to count columns: by code points, as lint does, and not by UTF-16 units,
  // which differ for characters beyond the basic plane.
  EXPECT_EQ(run.at("columnKind"), "unicodeCodePoints");
  const nlohmann::json& driver = run.at("tool").at("driver");
  EXPECT_EQ(driver.at("name"), "whatsnew");
  EXPECT_FALSE(driver.at("version").get<std::string>().empty());
  // The log lists the full table of rules in its own order, including rules that found nothing.
  const auto rules = whatsnew::lint::Rules();
  ASSERT_EQ(driver.at("rules").size(), rules.size());
  for (std::size_t i = 0; i < rules.size(); ++i) {
    EXPECT_EQ(driver["rules"][i].at("id"), std::string(rules[i].name));
    EXPECT_EQ(driver["rules"][i]["shortDescription"]["text"], std::string(rules[i].help));
  }
  const nlohmann::json& results = run.at("results");
  // The three files bring 3, 1 and 1 problems, which follow each other in one list.
  ASSERT_EQ(results.size(), 5u);
  const nlohmann::json& first = results[0];
  EXPECT_EQ(first.at("ruleId"), "salience");
  // A result names its rule by ID and by position in the driver's list. The two have to agree, or
  // a viewer would show the help of another rule.
  EXPECT_EQ(driver["rules"][first.at("ruleIndex").get<std::size_t>()]["id"], "salience");
  EXPECT_EQ(first.at("level"), "warning");
  EXPECT_EQ(first["message"]["text"], "salience \"x\"");
  const nlohmann::json& location = first["locations"][0]["physicalLocation"];
  // A relative path stays relative, and its slash is kept while the apostrophe and the blank are
  // escaped.
  EXPECT_EQ(location["artifactLocation"]["uri"], "docs/What%27s%20New.csv");
  // The whole region is compared, so no end line or end column may be added unnoticed.
  EXPECT_EQ(location["region"], nlohmann::json::parse(R"({"startLine": 3, "startColumn": 14})"));
  EXPECT_EQ(results[1]["level"], "error");
  EXPECT_FALSE(results[1]["locations"][0]["physicalLocation"]["region"].contains("startColumn"));
  // The host appears twice: in the message for people and under properties for programs.
  EXPECT_EQ(results[2]["message"]["text"], "late (with host a.json)");
  EXPECT_EQ(results[2]["properties"]["hosts"], nlohmann::json::array({"a.json"}));
  if (!zelmtest::kWindows) {  // /tmp/notes.csv is not absolute there: it has no drive
    EXPECT_EQ(results[3]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"],
              "file:///tmp/notes.csv");
  }
  // Standard input has no address, so it is described in words. Comparing the whole object shows
  // that no uri is written for it.
  EXPECT_EQ(results[4]["locations"][0]["physicalLocation"]["artifactLocation"],
            nlohmann::json::parse(R"({"description": {"text": "standard input"}})"));
  EXPECT_EQ(run.at("invocations")[0].at("executionSuccessful"), true);

  // A file that could not be read makes the run unsuccessful, and says why.
  std::ostringstream failed;
  // A fresh report with its own stream, so nothing of the first log can leak into this one.
  report = whatsnew::lint::MakeLintReport("sarif", failed);
  report->Unreadable("gone.csv", "gone.csv: cannot read: No such file or directory");
  report->Finish();
  const nlohmann::json failedLog = nlohmann::json::parse(failed.str());
  const nlohmann::json& invocation = failedLog["runs"][0]["invocations"][0];
  // The list has to be present and empty. A missing list would leave it open whether there were no
  // findings or no run.
  EXPECT_EQ(failedLog["runs"][0]["results"], nlohmann::json::array());
  EXPECT_EQ(invocation.at("executionSuccessful"), false);
  EXPECT_EQ(invocation["toolExecutionNotifications"][0]["message"]["text"],
            "gone.csv: cannot read: No such file or directory");
}

}  // namespace
