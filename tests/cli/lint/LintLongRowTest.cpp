// Lint on rows of more fields than the loader keeps: what it reports of a
// field past the kept ones is what it reports of any field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lint/Lint.h"

namespace {

using whatsnew::lint::LintText;
using whatsnew::lint::Problem;

const std::string kHeader =
    "App Version,Grouping ID,Jira ID,Salience,Ask User For Rating,Earliest Relevant Change "
    "Version,Only Relevant Platform,URL To Discussion Thread,Changelist ID,Message\n";
// A change row of exactly ten fields that adds no problem of its own to a case.
const std::string kChange = "25.2,MISC,,,,,,,,A change\n";

std::string Repeat(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Turns the problems into one line each, for the failure messages: a wrong count alone would not
// tell which rule spoke up.
std::string Describe(const std::vector<Problem>& problems) {
  std::string out;
  for (const Problem& p : problems) {
    out += std::to_string(p.line) + ":" + std::to_string(p.column) + " " + std::string(p.rule) +
           ": " + p.message + "\n";
  }
  return out.empty() ? "no problem" : out;
}

TEST(LintLongRowsTest, FieldsPastTheKeptOnesAreReadToo) {
  struct Expected {
    std::size_t line;
    // Counted from 1, with 0 for a problem of the row as a whole. The BEL is at 33: 18 characters
    // of "25.1,Changes-Since", 13 commas, the x, then the BEL.
    std::size_t column;
    std::string rule;
    std::string fragment;  // a part of the message
  };
  struct Case {
    const char* name;
    std::string text;
    // In the order LintText returns them, since they are compared by index. An empty list means
    // that no problem may be reported.
    std::vector<Expected> expected;
  } cases[] = {
      {"every field counts",
       kHeader + "25.1,Changes-Since\n25.2,MISC,,,,,,,,A change" + std::string(2000, ',') + "\n",
       {{3, 0, "field-count",
         "row has 2010 fields, not 10, so it is skipped (a comma in a message"}}},
      {"a control character in field 15 of a Changes-Since row",
       kHeader + "25.1,Changes-Since" + std::string(13, ',') + "x\x07y\n" + kChange,
       {{2, 33, "control-character", "field 15 holds the control character BEL (U+0007)"}}},
      {"a bare version among quoted texts, the last past the kept fields",
       kHeader + "24.10,\"Changes-Since\"" + Repeat(",\"a\"", 14) + "\n" + kChange,
       {{2, 1, "version-as-number", "App Version 24.10 is the one value without quotes"}}},
      {"a header of twelve fields is no header of eleven with a column too many",
       "App Version,Grouping ID,Jira ID,Salience,Ask User For Rating,Earliest Relevant Change "
       "Version,Only Relevant Platform,URL To Discussion Thread,Changelist ID,Message,Notes,"
       "More\n25.1,Changes-Since,,,,,,,,,,\n" +
           kChange,
       {{2, 0, "missing-header", "no header row comes before this Changes-Since row"}}},
      {"a bare text past the kept fields: the version is not the one bare value",
       kHeader + "24.10,\"Changes-Since\"" + Repeat(",\"a\"", 14) + ",b\n" + kChange,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two rules named are turned off, so that a case's list holds just the problem it is
    // about.
    std::vector<Problem> problems =
        LintText(c.text, whatsnew::lint::HostFacts{}, {"missing-changes-since", "no-change-rows"});
    // Must end the test on a mismatch, as the loop below would otherwise index past the end of a
    // shorter `problems`.
    ASSERT_EQ(problems.size(), c.expected.size()) << Describe(problems);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(problems[i].line, c.expected[i].line) << Describe(problems);
      EXPECT_EQ(problems[i].column, c.expected[i].column) << Describe(problems);
      EXPECT_EQ(problems[i].rule, c.expected[i].rule) << Describe(problems);
      EXPECT_NE(problems[i].message.find(c.expected[i].fragment), std::string::npos)
          << problems[i].message;
    }
  }
}

// A first qualifying row that names a column, if only in its 23rd field, is
// a header that names columns: the real header below it is then not called
// a header read as a change.
TEST(LintLongRowsTest, AHeaderNamesAColumnInAnyField) {
  struct Case {
    const char* lastTitle;
    bool headerAsChange;
  } cases[] = {{"Message", false}, {"Massage", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastTitle);
    // One comma in the opening text and twenty more put the title in field 22, far past the ten of
    // the format.
    const std::string text =
        "x,Changes-Since" + std::string(20, ',') + c.lastTitle + "\n" + kHeader + kChange;
    bool reported = false;
    for (const Problem& p : LintText(text, whatsnew::lint::HostFacts{})) {
      reported = reported || (p.rule == "header-as-change" && p.line == 2);
    }
    EXPECT_EQ(reported, c.headerAsChange);
  }
}

}  // namespace
