// lint --fix in process: each repair on a row of its own, the rows it must
// leave alone, and the text-level pieces it is built of.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "lint/Fix.h"
#include "lint/Rewrite.h"
#include "lint/Rules.h"

namespace {

using whatsnew::lint::FixOptions;
using whatsnew::lint::FixText;
using whatsnew::lint::HostFacts;
using whatsnew::lint::ItemKeys;

const std::string kTop =
    "App Version,Grouping ID,Jira ID,Salience,Ask User For Rating,Earliest Relevant Change "
    "Version,Only Relevant Platform,URL To Discussion Thread,Changelist ID,Message\n"
    "25.1,Changes-Since,,,,,,,,\n";

// The section names and feature keys the repairs are judged against. BUGFXI becomes BUGFIX because
// BUGFIX is here, but ZELM-9 and ZELM-l are expected to stay, although each is one character away
// from ZELM-1: likeness is enough for a section, not for a feature key.
const ItemKeys kItems = {"ZELM-1", "ZELM-2", "MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"};

// The comparison is of the whole text, byte for byte, so a case also pins what surrounds the
// repair: the quotes around a salience stay when the blank inside them goes, and a message keeps
// its outer blanks. A new repair needs a row it changes and, where it could guess wrongly, a row
// it leaves.
TEST(LintFix, EachRepairOnItsRow) {
  struct Case {
    const char* name;
    std::string rows;   // below the header and the Changes-Since row
    std::string fixed;  // the same rows repaired; "" when left as they are
    // Off unless a case sets it. The same http row stands in the table twice, once without this
    // and unchanged, once with it and made https.
    bool httpLinks = false;
    // Names of rules that are turned off. With section-case in it, Misc stays as written, though
    // the first case turns the same row into MISC.
    std::unordered_set<std::string> disabled = {};
  } cases[] = {
      {"section in other letters", "25.2.0.1,Misc,,,,,,,,Faster.\n",
       "25.2.0.1,MISC,,,,,,,,Faster.\n"},
      {"unreviewed in other letters", "25.2.0.1,Unreviewed,,,,,,,,Draft.\n",
       "25.2.0.1,UNREVIEWED,,,,,,,,Draft.\n"},
      {"misspelt section", "25.2.0.1,BUGFXI,,,,,,,,Fixed.\n", "25.2.0.1,BUGFIX,,,,,,,,Fixed.\n"},
      {"section with a full stop", "25.2.0.1,MISC.,,,,,,,,Faster.\n",
       "25.2.0.1,MISC,,,,,,,,Faster.\n"},
      {"section with blanks", "25.2.0.1, BUGFIX ,,,,,,,,Fixed.\n",
       "25.2.0.1,BUGFIX,,,,,,,,Fixed.\n"},
      {"feature key with blanks", "25.2.0.1, ZELM-1,,,,,,,,Tags.\n",
       "25.2.0.1,ZELM-1,,,,,,,,Tags.\n"},
      {"unknown feature key left", "25.2.0.1,ZELM-9,,,,,,,,Tags.\n", ""},
      {"look-alike feature key left", "25.2.0.1,ZELM-l,,,,,,,,Tags.\n", ""},
      {"quoted salience with a blank", "25.2.0.1,MISC,,\"Headline \",,,,,,Faster.\n",
       "25.2.0.1,MISC,,\"Headline\",,,,,,Faster.\n"},
      {"misspelt salience", "25.2.0.1,MISC,,Headlnie,,,,,,Faster.\n",
       "25.2.0.1,MISC,,Headline,,,,,,Faster.\n"},
      {"salience of the rating column left", "25.2.0.1,ZELM-1,,RequestRating,,,,,,Tags.\n", ""},
      {"salience near nothing left", "25.2.0.1,MISC,,Important,,,,,,Faster.\n", ""},
      {"platform by its system's name",
       "25.2.0.1,MISC,,,,,Windows,,,A.\n25.2.0.2,MISC,,,,,macOS,,,B.\n",
       "25.2.0.1,MISC,,,,,Win,,,A.\n25.2.0.2,MISC,,,,,Mac,,,B.\n"},
      {"platform naming both left",
       "25.2.0.1,MISC,,,,,Mac and Win,,,A.\n25.2.0.2,MISC,,,,,Both,,,B.\n", ""},
      {"versions with blanks", "  25.2.0.1,MISC,,,,25.1.0.0 ,,,,Faster.\n",
       "25.2.0.1,MISC,,,,25.1.0.0,,,,Faster.\n"},
      {"address scheme in capitals", "25.2.0.1,ZELM-1,,,,,,HTTPS://example.com/t,,Tags.\n",
       "25.2.0.1,ZELM-1,,,,,,https://example.com/t,,Tags.\n"},
      {"http left unless asked", "25.2.0.1,ZELM-1,,,,,,http://example.com/t,,Tags.\n", ""},
      {"http made https when asked", "25.2.0.1,ZELM-1,,,,,,http://example.com/t,,Tags.\n",
       "25.2.0.1,ZELM-1,,,,,,https://example.com/t,,Tags.\n", true},
      {"doubled quotes", "25.2.0.1,MISC,,,,,,,,\"Say \"\"hi\"\" now\"\n",
       "25.2.0.1,MISC,,,,,,,,\"Say \xE2\x80\x9Chi\xE2\x80\x9D now\"\n"},
      {"doubled quotes first in the field", "25.2.0.1,MISC,,,,,,,,\"\"\"Tags\"\" is new\"\n",
       "25.2.0.1,MISC,,,,,,,,\"\xE2\x80\x9CTags\xE2\x80\x9D is new\"\n"},
      {"row at semicolons", "25.2.0.1,MISC,,,,,,,,Faster.\n25.2.0.2;MISC;;;;;;;;Small, fast\n",
       "25.2.0.1,MISC,,,,,,,,Faster.\n25.2.0.2,MISC,,,,,,,,\"Small, fast\"\n"},
      {"row at tabs", "25.2.0.1,MISC,,,,,,,,Faster.\n25.2.0.2\tMISC\t\t\t\t\t\t\t\t\"A\tB\"\n",
       "25.2.0.1,MISC,,,,,,,,Faster.\n25.2.0.2,MISC,,,,,,,,\"A\tB\"\n"},
      {"windows-1252 among UTF-8", "25.2.0.1,MISC,,,,,,,,Caf\xE9 and na\xC3\xAFve \x96 done\n",
       "25.2.0.1,MISC,,,,,,,,Caf\xC3\xA9 and na\xC3\xAFve \xE2\x80\x93 done\n"},
      {"an empty eleventh column dropped",
       "25.2.0.1,MISC,,,,,,,,Faster.,\n25.2.0.2,MISC,,,,,,,,Smaller.,\n",
       "25.2.0.1,MISC,,,,,,,,Faster.\n25.2.0.2,MISC,,,,,,,,Smaller.\n"},
      {"a filled eleventh column left",
       "25.2.0.1,MISC,,,,,,,,Faster.,\n25.2.0.2,MISC,,,,,,,,Smaller.,note\n", ""},
      {"a message's blanks left", "25.2.0.1,MISC,,,,,,,, Faster. \n", ""},
      {"a disabled rule's problem left",
       "25.2.0.1,Misc,,,,,,,,Faster.\n",
       "",
       false,
       {"section-case"}},
  };
  const HostFacts host(kItems, std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = kTop + c.rows;
    FixOptions options;
    options.httpLinks = c.httpLinks;
    // The one host is passed as a span of length one, since FixText takes a list of hosts and
    // weighs a problem against all of them.
    const auto fix = FixText(text, std::span<const HostFacts>(&host, 1), c.disabled, options);
    // An empty `fixed` stands for the input itself, so a repair that removes all the rows can't be
    // expressed in this table.
    EXPECT_EQ(fix.text, kTop + (c.fixed.empty() ? c.rows : c.fixed));
  }
}

// A file of rows at semicolons below a header written with commas, one of
// whose titles holds a semicolon: the rows are separated by commas, the
// header stays.
TEST(LintFix, FileAtSemicolonsKeepsItsCommaHeader) {
  // Still ten titles when split at commas. Split at semicolons, the second title would break in
  // two, so the header's separator has to be judged apart from that of the rows below it.
  const std::string header =
      "App Version,Grouping ID (MISC; BUGFIX),Jira ID,Salience,Ask User For Rating,Earliest "
      "Relevant Change Version,Only Relevant Platform,URL,Changelist ID,Message\n";
  const HostFacts host(kItems, std::nullopt);
  // Each row has nine semicolons, which makes ten fields, and gets nine commas back. The empty
  // braces turn off no rule and keep the default options.
  EXPECT_EQ(FixText(header + "25.1;Changes-Since;;;;;;;;\n25.2.0.1;MISC;;;;;;;;Faster.\n",
                    std::span<const HostFacts>(&host, 1), {}, {})
                .text,
            header + "25.1,Changes-Since,,,,,,,,\n25.2.0.1,MISC,,,,,,,,Faster.\n");
}

// A header of nine or eleven titles that says which column is missing or
// extra: the rows of as many fields are put right where that is certain.
TEST(LintFix, ColumnsAHeaderSaysAreMissingOrExtra) {
  // In the order of the file format, as the lambda below picks titles by index: 3 is Salience and
  // 5 is Earliest Relevant Change Version.
  const std::string titles[] = {"App Version",
                                "Grouping ID",
                                "Jira ID",
                                "Salience",
                                "Ask User For Rating",
                                "Earliest Relevant Change Version",
                                "Only Relevant Platform",
                                "URL To Discussion Thread",
                                "Changelist ID",
                                "Message"};
  // Builds a header line that lacks the title at index `without`, or has one more title after
  // Salience. An index past the last title, such as 99, leaves none out, and a null
  // `extraAfterSalience` adds none.
  auto header = [&titles](std::size_t without, const char* extraAfterSalience) {
    std::string out;
    for (std::size_t i = 0; i < std::size(titles); ++i) {
      if (i == without) continue;
      // The comma depends on what has been written so far, not on `i`, so leaving out the first
      // title would not leave a comma at the start.
      out += (out.empty() ? "" : ",") + titles[i];
      if (i == 3 && extraAfterSalience != nullptr) out += std::string(",") + extraAfterSalience;
    }
    return out + "\n";
  };
  // All ten titles: what a repaired header must read, whether it had nine or eleven.
  const std::string full = header(99, nullptr);
  struct Case {
    const char* name;
    // The whole file with its header, as the header is part of what gets repaired here. With index
    // 5 left out, a row of nine fields gains an empty sixth one; with Notes added, a row of eleven
    // loses its empty fifth. Text in that fifth field keeps the entire file as it was, the
    // Changes-Since row included.
    std::string text;
    std::string fixed;  // "" when left as it is
  } cases[] = {
      {"a deleted column put back",
       header(5, nullptr) + "25.1,Changes-Since,,,,,,,\n25.2.0.1,MISC,,Headline,,,,,Faster.\n",
       full + "25.1,Changes-Since,,,,,,,,\n25.2.0.1,MISC,,Headline,,,,,,Faster.\n"},
      {"an extra column in the middle dropped",
       header(99, "Notes") + "25.1,Changes-Since,,,,,,,,,\n25.2.0.1,MISC,,Headline,,,,,,,Faster.\n",
       full + "25.1,Changes-Since,,,,,,,,\n25.2.0.1,MISC,,Headline,,,,,,Faster.\n"},
      {"an extra column that a row fills left",
       header(99, "Notes") +
           "25.1,Changes-Since,,,,,,,,,\n25.2.0.1,MISC,,Headline,see the wiki,,,,,,Faster.\n",
       ""},
      {"a header whose titles do not all line up left",
       "App Version,Grouping ID,Jira ID,Salience,Rating?,Only Relevant Platform,URL To "
       "Discussion Thread,Changelist ID,Message\n25.1,Changes-Since,,,,,,,\n"
       "25.2.0.1,MISC,,Headline,,,,,Faster.\n",
       ""},
  };
  const HostFacts host(kItems, std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FixText(c.text, std::span<const HostFacts>(&host, 1), {}, {}).text,
              c.fixed.empty() ? c.text : c.fixed);
  }
}

// A problem that only some of the hosts have is left: its repair would be
// one for the others.
TEST(LintFix, LeavesWhatOnlySomeHostsGetWrong) {
  const std::string text = kTop + "25.2.0.1, ZELM-1,,,,,,,,Tags.\n";
  // Host "a" knows the key without the blank, host "b" only with it. Trimming the field would mend
  // the row for "a" and break it for "b".
  const HostFacts hosts[] = {
      HostFacts(kItems, std::nullopt, std::nullopt, "a"),
      HostFacts(ItemKeys{"MISC", "BUGFIX", "INTERNAL", "UNREVIEWED", " ZELM-1"}, std::nullopt,
                std::nullopt, "b")};
  EXPECT_EQ(FixText(text, hosts, {}, {}).text, text);
  // The same text with the span cut down to host "a": now no host objects, and the blank goes.
  // This shows that it was host "b" that held the repair back above.
  EXPECT_EQ(FixText(text, std::span<const HostFacts>(hosts, 1), {}, {}).text,
            kTop + "25.2.0.1,ZELM-1,,,,,,,,Tags.\n");
}

TEST(LintFix, FixableRulesAreRules) {
  for (const std::string_view name : whatsnew::lint::FixableRules()) {
    // Kept in a variable so that both iterators below belong to one sequence, even if Rules()
    // builds a new one at each call.
    const auto rules = whatsnew::lint::Rules();
    EXPECT_TRUE(std::any_of(rules.begin(), rules.end(), [name](const auto& rule) {
      return rule.name == name;
    })) << name;
  }
}

// Takes the bytes as a list because UTF-16 text is full of zeros, at which a string made from a
// plain literal would end. They are unsigned since 0xFF in braces would not fit a signed char.
std::string Bytes(std::initializer_list<unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A byte order mark in the input comes out as the UTF-8 mark, and none is added where there was
// none. The pair D83C DF89 joins into U+1F389, four bytes in UTF-8; D83C followed by a plain B
// becomes U+FFFD, and the B is kept.
TEST(LintRewrite, Utf16BecomesUtf8) {
  struct Case {
    const char* name;
    std::string utf16;
    // The literals are split after the mark because a hex escape takes in all hex digits that
    // follow: \xBF directly before an A would be read as one longer escape.
    std::string utf8;
  } cases[] = {
      {"little-endian with a mark", Bytes({0xFF, 0xFE, 'A', 0, ',', 0, 0xE5, 0x65, '\n', 0}),
       "\xEF\xBB\xBF"
       "A,\xE6\x97\xA5\n"},
      {"big-endian without a mark",
       Bytes({0, 'A', 0, ',', 0, 'B', 0, 'C', 0, 'D', 0, 'E', 0, 'F', 0, '\n'}), "A,BCDEF\n"},
      {"a pair of surrogates", Bytes({0xFF, 0xFE, 'A', 0, 0x3C, 0xD8, 0x89, 0xDF}),
       "\xEF\xBB\xBF"
       "A\xF0\x9F\x8E\x89"},
      {"an unpaired surrogate", Bytes({0xFF, 0xFE, 'A', 0, 0x3C, 0xD8, 'B', 0}),
       "\xEF\xBB\xBF"
       "A\xEF\xBF\xBD"
       "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fallback text turns a refused conversion into a readable mismatch.
    EXPECT_EQ(whatsnew::lint::Utf16ToUtf8(c.utf16).value_or("not UTF-16"), c.utf8);
  }
  EXPECT_FALSE(whatsnew::lint::Utf16ToUtf8("App Version,Grouping ID\n").has_value());
}

TEST(LintRewrite, DiffOfChangedLines) {
  using whatsnew::lint::Line;
  std::vector<Line> before, after;
  for (int i = 1; i <= 12; ++i) before.push_back({"line " + std::to_string(i), "\n"});
  // The last line has no line end in either version, hence the two "No newline" remarks expected
  // below.
  before.back().end = "";
  after = before;
  after[1].text = "line two";
  // An escape character in the text must come out spelled as \x1B, so that printing the diff can't
  // change the terminal's colours.
  after[11].text = "line \x1b[31mtwelve";
  EXPECT_EQ(whatsnew::lint::LineDiff(before, after, "a.csv", "a.csv (fixed)"),
            "--- a.csv\n+++ a.csv (fixed)\n"
            "@@ -1,5 +1,5 @@\n line 1\n-line 2\n+line two\n line 3\n line 4\n line 5\n"
            "@@ -9,4 +9,4 @@\n line 9\n line 10\n line 11\n-line 12\n"
            "\\ No newline at end of file\n+line \\x1B[31mtwelve\n"
            "\\ No newline at end of file\n");
  // Equal texts give nothing at all, not even the two lines of file names.
  EXPECT_EQ(whatsnew::lint::LineDiff(before, before, "a", "b"), "");
}

}  // namespace
