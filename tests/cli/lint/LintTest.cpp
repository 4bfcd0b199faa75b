// The lint rules of whatsnew, run in process on small texts.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FeatureListDetail.h"
#include "TestSupport.h"
#include "lint/Encoding.h"
#include "lint/Lint.h"
#include "lint/Rows.h"
#include "lint/Rules.h"
#include "lint/Suggest.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/FeatureListItem.h"

namespace {

namespace ff = zelmwhatsnew::file_format;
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
  return LintText(text, whatsnew::lint::HostFacts{items, std::nullopt},
                  {"missing-changes-since", "no-change-rows"});
}

std::string Describe(const std::vector<Problem>& problems) {
  std::string out;
  for (const Problem& p : problems) {
    out += std::to_string(p.line) + " " + p.rule + ": " + p.message + "\n";
  }
  return out.empty() ? "no problem" : out;
}

struct Expected {
  std::size_t line;
  std::string rule;
  std::string fragment;  // a part of the message
};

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
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    EXPECT_EQ(problems[0].rule, c.rule);
    EXPECT_EQ(problems[0].column, c.column);
  }
}

// Files that show users nothing, or nothing but garbage: one error each, at
// the line that says why.
TEST(LintFileRulesTest, FilesWithoutChangesOrInAnotherEncoding) {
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
    ExpectProblems(LintText(zelmtest::ReadFixture(c.fixture), {kItems, std::nullopt}),
                   {c.expected});
  }
  ExpectProblems(LintText("Notes\n\n25.2;MISC\n", {kItems, std::nullopt}),
                 {{1, "no-change-rows", "no row has ten comma-separated fields and a grouping"}});
  ExpectProblems(LintText("\n\r\n  \n", {kItems, std::nullopt}),
                 {{1, "no-change-rows", "the file is empty"}});
}

TEST(LintFileRulesTest, UTF16NeedsItsZeroBytes) {
  using whatsnew::lint::Utf16Name;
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
  const std::string text = zelmtest::ReadFixture("lint/platforms.csv");
  const ItemKeys items = {"ZELM-10", "MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"};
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
    ExpectProblems(LintText(text, {items, c.platform}), c.expected);
  }
  EXPECT_TRUE(LintText(text, {items, std::nullopt}).empty()) << "without a host";
}

TEST(LintFileRulesTest, DisabledRulesAreNotRun) {
  const std::string text =
      zelmtest::ReadFixture("lint/no-changes-since.csv") + "25.2,ZELM-1,,Hedline,,,,,,Tags.\n";
  ExpectProblems(LintText(text, {kItems, std::nullopt}, {"missing-changes-since"}),
                 {{3, "salience", "Hedline"}});
  // Without the encoding rule, the others read the garbled rows.
  const auto garbled =
      LintText(zelmtest::ReadFixture("lint/utf16-bom.csv"), {kItems, std::nullopt}, {"utf-16"});
  ASSERT_FALSE(garbled.empty());
  for (const Problem& problem : garbled) EXPECT_NE(problem.rule, "utf-16");
}

// Every rule has a name, a severity and a line of help; the names are unique.
TEST(LintFileRulesTest, RuleTable) {
  std::set<std::string_view> names;
  for (const whatsnew::lint::Rule& rule : whatsnew::lint::Rules()) {
    SCOPED_TRACE(std::string(rule.name));
    EXPECT_TRUE(names.insert(rule.name).second);
    EXPECT_FALSE(rule.help.empty());
    EXPECT_EQ(rule.help.find('\n'), std::string_view::npos);
    EXPECT_TRUE((rule.checkRow == nullptr) != (rule.checkFile == nullptr));
  }
}

TEST(LintRulesTest, FirstQualifyingRowThatLooksLikeAChangeIsAMissingHeader) {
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
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    EXPECT_EQ(problems[0].rule, "missing-header");
    EXPECT_NE(problems[0].message.find(c.fragment), std::string::npos) << problems[0].message;
  }
}

// Rows that are right, or that are skipped on purpose, report nothing.
TEST(LintRulesTest, SoundRowsReportNothing) {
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
  for (const char c : kHeader + rows) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ExpectProblems(Lint(crlf, kItems), {{4, "salience", "\"Hedline\" is no"}});

  // A quote open across lines does not shift the lines after it.
  const auto quoted = Lint(
      kHeader + "25.2,ZELM-1,,,,,,,,\"Cut\nin\nthree\"\n25.2,ZELM-1,,,,,Lnux,,,Tags.\n", kItems);
  ExpectProblems(quoted, {{2, "unterminated-quote", "up to line 4"}, {5, "platform", "Lnux"}});
}

TEST(LintRulesTest, ProblemsOfOneLineFollowTheRuleTable) {
  const auto problems = Lint(kHeader + "25.2,Misc,,Hedline,,,macOS,http://x.test,,\n", kItems);
  ExpectProblems(problems, {{2, "section-case", "Misc"},
                            {2, "malformed-view-more-url", "http://x.test"},
                            {2, "platform", "macOS"},
                            {2, "salience", "Hedline"}});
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
  ASSERT_EQ(hosted.size(), 4u) << Describe(hosted);
  EXPECT_EQ(hosted[0].rule, "unknown-grouping-id");
}

TEST(LintRulesTest, ChangeWithoutAnyItemIsDropped) {
  // A host list always has the sections; a list without them drops what
  // names no item, and an unreviewed change stays with its feature.
  const ItemKeys withoutSections = {"ZELM-1"};
  ExpectProblems(Lint(kHeader + "25.2,ZELM-1,,,,,,,,Kept.\n25.2,ZELM-9,,,,,,,,Lost.\n"
                                "25.2,ZELM-1,,Unreviewed,,,,,,Kept too.\n"
                                "25.2,ZELM-8,,Unreviewed,,,,,,Lost too.\n",
                      withoutSections),
                 {{3, "unknown-grouping-id", "\"ZELM-9\" names no item of the host"},
                  {3, "dropped-change", "no INTERNAL item"},
                  {5, "unknown-grouping-id", "\"ZELM-8\" names no item of the host"},
                  {5, "dropped-change", "no UNREVIEWED item"}});
}

TEST(LintRulesTest, QuotedValuesShowControlCharactersAndStayShort) {
  const auto problems = Lint(kHeader + "25.2,ZELM-1,,Head\x1b[2Jline\xC2\x9B,,,,,,Tags.\n" +
                                 "25.2,ZELM-1,,,,,,,,$$$/" + std::string(100, 'k') + "\n",
                             kItems);
  ASSERT_EQ(problems.size(), 2u) << Describe(problems);
  EXPECT_NE(problems[0].message.find("\"Head\\x1B[2Jline\\u009B\""), std::string::npos)
      << problems[0].message;
  EXPECT_NE(problems[1].message.find("kkk...\""), std::string::npos) << problems[1].message;
}

TEST(LintHintsTest, KeywordHints) {
  struct Case {
    const char* value;
    ff::Column column;
    std::string hint;
  } cases[] = {
      {"Hedline", ff::kColumnSalience, "did you mean Headline?"},
      {"Detial", ff::kColumnSalience, "did you mean Detail?"},
      {"HideBetaFeatureFromExtern", ff::kColumnSalience,
       "did you mean HideBetaFeatureFromExternal?"},
      {" Headline", ff::kColumnSalience, "the blanks around it count: write Headline"},
      {"RequestRating", ff::kColumnSalience,
       "RequestRating belongs in the Ask User For Rating column"},
      {"RequestRatings", ff::kColumnSalience,
       "did you mean RequestRating? RequestRating belongs in the Ask User For Rating column"},
      {"mac", ff::kColumnSalience, "Mac belongs in the Only Relevant Platform column"},
      {"macOS", ff::kColumnRelevantPlatform, "did you mean Mac?"},
      {"Windows", ff::kColumnRelevantPlatform, "did you mean Win?"},
      {"Wni", ff::kColumnRelevantPlatform, "did you mean Win?"},
      {"Headline", ff::kColumnRelevantPlatform, "Headline belongs in the Salience column"},
      {"Linux", ff::kColumnRelevantPlatform, ""},
      {"Lin", ff::kColumnRelevantPlatform, "did you mean Win?"},
      {"", ff::kColumnSalience, ""},
      {"Important", ff::kColumnSalience, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(whatsnew::lint::KeywordHint(c.value, c.column), c.hint);
  }
}

TEST(LintHintsTest, EditDistanceCountsTranspositionsAndIgnoresCase) {
  using whatsnew::lint::EditDistance;
  EXPECT_EQ(EditDistance("Headline", "headline"), 0u);
  EXPECT_EQ(EditDistance("Hedline", "Headline"), 1u);
  EXPECT_EQ(EditDistance("Wni", "Win"), 1u);
  EXPECT_EQ(EditDistance("", "Mac"), 3u);
  EXPECT_EQ(EditDistance("kitten", "sitting"), 3u);
}

TEST(LintHintsTest, NearKeysFoldLookAlikes) {
  const whatsnew::lint::NearKeys keys(ItemKeys{"ZELM-2101", "ZELM-10", "MISC", "zelm-10"});
  EXPECT_EQ(keys.Find("ZELM-2l01"), "ZELM-2101");
  EXPECT_EQ(keys.Find(" zelm_2101 "), "ZELM-2101");
  EXPECT_EQ(keys.Find("ZELM-1O"), "ZELM-10") << "the smaller of two keys that fold alike";
  EXPECT_EQ(keys.Find("ZELM-2101"), "") << "an exact key needs no hint";
  EXPECT_EQ(keys.Find("ZELM-2102"), "");
}

// Lint files change rows by its own reading of the loader's rules; the
// loader itself must agree with it on every row: the item, the order within
// the item and both marks.
TEST(LintFilingTest, AgreesWithTheLoader) {
  for (const char* key : {"ZELM-10", "ZELM-20", "ZELM-2101", "ZELM-2210", "ZELM-2550", "ZELM-2302",
                          "ZELM-2415", "ZELM-1987", "ZELM-1850"}) {
    zelm::config::RegisterBetaFeature(
        std::string("beta-") + key, zelm::feature::BetaFeature(key, u"", u"", {}, {}), true, true);
  }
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
      "25.2,ZELM-20,,,,,,,,Twice.\n25.2,ZELM-20,,,,,,,,Twice.\n";
  const std::string texts[] = {zelmtest::ReadFixture("lint/problems.csv"), exampleText.str(),
                               routing};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 80));
    zelm::UTF8String data(text.data(), text.size());
    const zelmwhatsnew::FeatureListData list(
        data, [](const zelm::UTF8String&) { return zelm::UTF8String(); },
        [](const zelm::UTF8String&, const zelm::UTF8String&) {});
    ItemKeys keys;
    for (const auto& entry : list.GetFeatureItems()) keys.insert(zelmtest::ToStd(entry.first));
    std::vector<whatsnew::lint::RowFacts> rows = whatsnew::lint::ScanRows(text);
    whatsnew::lint::FileChanges(rows, keys, true);

    std::map<std::string, std::size_t> taken;  // item key -> changes matched so far
    for (const auto& row : rows) {
      if (row.kind != whatsnew::lint::RowKind::kChange) continue;
      SCOPED_TRACE("line " + std::to_string(row.line));
      ASSERT_TRUE(row.filing->filed);
      const auto& changes =
          list.GetFeatureItems().at(zelmtest::U8(row.filing->itemKey))->GetAllChanges();
      const std::size_t index = taken[row.filing->itemKey]++;
      ASSERT_LT(index, changes.size());
      const zelmwhatsnew::FeatureListDetail& change = *changes[index];
      EXPECT_EQ(change.GetFields(), row.change->GetFields());
      EXPECT_EQ(change.HasUnknownGroupingID(), row.filing->unknownGroupingID);
      EXPECT_EQ(change.HasDuplicateViewMoreURL(), row.filing->duplicateAddress);
    }
    for (const auto& [key, item] : list.GetFeatureItems()) {
      EXPECT_EQ(item->GetAllChanges().size(), taken[zelmtest::ToStd(key)]) << zelmtest::ToStd(key);
    }
  }
}

}  // namespace
