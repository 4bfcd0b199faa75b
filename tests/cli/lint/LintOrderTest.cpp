// The order of lint's problems as they stream to a sink, where a rule
// reports on an earlier line than the row it reads (a quote that a later
// row closes, the rules of the whole file), and the one problem of a header
// row with a column too many or too few.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "lint/Lint.h"

namespace {

using whatsnew::lint::HostFacts;
using whatsnew::lint::ItemKeys;
using whatsnew::lint::Problem;

const std::string kHeader =
    "App Version,Grouping ID,Jira ID,Salience,Ask User For Rating,Earliest Relevant Change "
    "Version,Only Relevant Platform,URL To Discussion Thread,Changelist ID,Message\n";
const ItemKeys kItems = {"ZELM-1", "MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"};

struct Place {
  std::size_t line;
  std::string rule;
  bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& place) {
  return out << place.line << " " << place.rule;
}

// The places of the problems in the order the sink took them.
class Places : public whatsnew::lint::ProblemSink {
 public:
  void Take(Problem&& problem) override {
    places.push_back({problem.line, std::string(problem.rule)});
  }
  std::vector<Place> places;
};

std::vector<Place> Streamed(const std::string& text) {
  const HostFacts host{kItems, std::nullopt};
  Places sink;
  whatsnew::lint::LintForHosts(zelmtest::U8(text), {&host, 1}, {}, sink);
  return sink.places;
}

TEST(LintOrderTest, ProblemsOfEarlierLinesTakeTheirPlaces) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Place> expected;
  } cases[] = {
      {"a quote that a later row closes",
       kHeader + "25.1,Changes-Since\n25.2,MISC,,Hedline,,,,,,\"Open\n25.2,MISC,,,,,Lnux,,,T.\n"
                 "closed\"\n25.2,MISC,,Hedline,,,,,,T.\n",
       {{3, "salience"}, {3, "unterminated-quote"}, {4, "platform"}, {6, "salience"}}},
      {"a quote that no row closes",
       kHeader + "25.1,Changes-Since\n25.2,MISC,,,,,,,,\"Open\n25.2,MISC,,Hedline,,,,,,T.\n",
       {{3, "unterminated-quote"}, {4, "salience"}}},
      {"no Changes-Since row: on the header, before the rows",
       kHeader + "25.2,MISC,,Hedline,,,,,,T.\n",
       {{1, "missing-changes-since"}, {2, "salience"}}},
      {"a Changes-Since row after the change rows still counts",
       kHeader + "25.2,MISC,,Hedline,,,,,,T.\n25.1,Changes-Since\n",
       {{2, "salience"}}},
      {"a row at another separator before the first change row",
       kHeader + "25.1,Changes-Since\n25.2;MISC;;;;;;;;T.\n25.2,MISC,,Hedline,,,,,,T.\n",
       {{3, "other-separator"}, {4, "salience"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Streamed(c.text), c.expected);
    // The list of every problem is the stream, taken whole.
    std::vector<Place> listed;
    for (const Problem& problem : whatsnew::lint::LintText(c.text, {kItems, std::nullopt})) {
      listed.push_back({problem.line, std::string(problem.rule)});
    }
    EXPECT_EQ(listed, c.expected);
  }
  // Many rows held back before the first change row, with problems of
  // their own and the file rule's between them, still come in line order.
  std::string held = kHeader + "25.1,Changes-Since\n";
  std::vector<Place> expected;
  std::size_t line = 3;
  for (int i = 0; i < 20; ++i, line += 2) {
    held += "25.2;MISC;;;;;;;;T.\n25.2,MISC,,,,,,,,T.,more\n";
    expected.push_back({line, "other-separator"});
    expected.push_back({line + 1, "field-count"});
  }
  held += "25.2,MISC,,Hedline,,,,,,T.\n";
  expected.push_back({line, "salience"});
  EXPECT_EQ(Streamed(held), expected);
}

// The header names its columns, but has nine or eleven fields: one problem,
// on the header, that names the column by the header's titles, and none on
// the rows of as many fields nor of a missing header.
TEST(LintOrderTest, HeaderWithAColumnTooManyOrTooFew) {
  struct Case {
    const char* name;
    std::string header;
    std::string row;
    const char* fragment;
    std::size_t column;
  } cases[] = {
      {"a notes column at the end", kHeader.substr(0, kHeader.size() - 1) + ",Notes\n",
       "25.2,MISC,,,,,,,,T.,\n",
       "the header row has 11 fields, not 10: its field 11 \"Notes\", after \"Message\", is a "
       "column the file format does not have",
       165},
      {"a column added in the middle",
       "App Version,Grouping ID,Jira ID,Salience,Owner,Ask User For Rating,Earliest Relevant "
       "Change Version,Only Relevant Platform,URL To Discussion Thread,Changelist ID,Message\n",
       "25.2,MISC,,,me,,,,,,T.\n", "its field 5 \"Owner\", between \"Salience\" and \"Ask User",
       42},
      {"an empty column deleted",
       "App Version,Grouping ID,Jira ID,Salience,Earliest Relevant Change Version,Only Relevant "
       "Platform,URL To Discussion Thread,Changelist ID,Message\n",
       "25.2,MISC,,,,,,,T.\n",
       "the header row has 9 fields, not 10: the column \"Ask User For Rating\" (column 5 of the "
       "file format) is missing between \"Salience\" and \"Earliest Relevant Change Version\"",
       42},
      {"the first column deleted",
       "Grouping ID,Jira ID,Salience,Ask User For Rating,Earliest Relevant Change Version,Only "
       "Relevant Platform,URL To Discussion Thread,Changelist ID,Message\n",
       "MISC,,,,,,,,T.\n",
       "the column \"App Version\" (column 1 of the file format) is missing "
       "before \"Grouping ID\"",
       1},
      {"the last column deleted", kHeader.substr(0, kHeader.rfind(',')) + "\n",
       "25.2,MISC,,,,,,,\n",
       "the column \"Public/Internal message\" (column 10 of the file format) is missing after "
       "\"Changelist ID\"",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.header + "25.1,Changes-Since\n" + c.row + c.row;
    const auto problems =
        whatsnew::lint::LintText(text, {kItems, std::nullopt}, {"no-change-rows"});
    ASSERT_EQ(problems.size(), 1u) << problems.front().rule << ": " << problems.front().message;
    EXPECT_EQ(problems[0].rule, "header-field-count");
    EXPECT_EQ(problems[0].line, 1u);
    EXPECT_EQ(problems[0].column, c.column);
    EXPECT_NE(problems[0].message.find(c.fragment), std::string::npos) << problems[0].message;
  }
  // Nine fields that name no columns are no header: each row says so.
  const auto rows = whatsnew::lint::LintText(
      "a,b,c,d,e,f,g,h,i\n" + kHeader + "25.1,Changes-Since\n25.2,MISC,,,,,,,T.\n",
      {kItems, std::nullopt}, {"no-change-rows"});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].rule, "field-count");
}

}  // namespace
