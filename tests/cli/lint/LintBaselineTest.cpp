// lint --baseline and --write-baseline, run as a process: the known problems
// are left out of the report and the status; moving their rows keeps them
// silenced, editing a row brings its problems back, and a new problem is
// reported beside the known ones.
#include <gtest/gtest.h>

#include <string>

#include "WhatsnewTest.h"

namespace {

using LintBaselineTest = zelmtest::WhatsnewTest;

const std::string kHeader =
    "App Version,Grouping ID,Jira ID,Salience,Ask User For Rating,Earliest Relevant Change "
    "Version,Only Relevant Platform,URL To Discussion Thread,Changelist ID,Public/Internal "
    "message\n25.1,Changes-Since\n";
// A warning (platform) and an error (section-case).
const std::string kPlatformRow = "25.2.0.1,BUGFIX,,,,,macOS,,,Fixed the crash on paste.\n";
const std::string kSectionRow = "25.2.0.2,Misc,,,,,,,,Faster start.\n";
const std::string kCleanRow = "25.2.0.3,BUGFIX,,,,,,,,Fixed the export.\n";

TEST_F(LintBaselineTest, KnownProblemsStaySilencedUntilTheirRowsChange) {
  const std::string csv =
      Write("WhatsNew.csv", kHeader + kPlatformRow + kSectionRow + kCleanRow).string();
  const std::string baseline = (folder_ / "baseline.json").string();
  // Written with the file named as it will be linted.
  const zelmtest::Outcome written = Run({"lint", csv, "--write-baseline", baseline});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_NE(written.err.find("2 known problems written"), std::string::npos) << written.err;

  struct Case {
    const char* name;
    std::string text;
    int status;
    std::vector<std::string> reported;  // the rules reported, in order
  } cases[] = {
      {"as written", kHeader + kPlatformRow + kSectionRow + kCleanRow, 0, {}},
      {"rows moved", kHeader + kCleanRow + kSectionRow + "\n" + kPlatformRow, 0, {}},
      {"the error's row edited",
       kHeader + kPlatformRow + "25.2.0.2,Misc,,,,,,,,Faster starts.\n",
       1,
       {"section-case"}},
      {"a new problem beside the known",
       kHeader + kPlatformRow + kSectionRow + kSectionRow,
       1,
       {"duplicate-row", "section-case"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("WhatsNew.csv", c.text);
    const zelmtest::Outcome outcome = Run({"lint", csv, "--baseline", baseline});
    EXPECT_EQ(outcome.status, c.status) << outcome.out << outcome.err;
    std::vector<std::string> rules;
    for (std::size_t at = outcome.out.find('['); at != std::string::npos;
         at = outcome.out.find('[', at + 1)) {
      rules.push_back(outcome.out.substr(at + 1, outcome.out.find(']', at) - at - 1));
    }
    EXPECT_EQ(rules, c.reported) << outcome.out;
  }

  // Under --werror the known warning still does not fail.
  Write("WhatsNew.csv", kHeader + kPlatformRow + kSectionRow);
  EXPECT_EQ(Run({"lint", csv, "--baseline", baseline, "--werror"}).status, 0);
  // A fixed problem is named as gone.
  Write("WhatsNew.csv", kHeader + kPlatformRow + kCleanRow);
  const zelmtest::Outcome fixed = Run({"lint", csv, "--baseline", baseline});
  EXPECT_EQ(fixed.status, 0);
  EXPECT_NE(fixed.err.find("1 known problems no longer occur"), std::string::npos) << fixed.err;
}

TEST_F(LintBaselineTest, AFileThatIsNoBaselineIsRefused) {
  const std::string csv = Write("WhatsNew.csv", kHeader + kCleanRow).string();
  struct Case {
    const char* name;
    std::string text;
    std::string fragment;
  } cases[] = {
      {"not JSON", "{", "not a baseline of whatsnew lint"},
      {"no problems", "{\"formatVersion\": 1}", "not a baseline of whatsnew lint"},
      {"another version", "{\"formatVersion\": 2, \"problems\": []}",
       "a baseline of another format version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string baseline = Write("baseline.json", c.text).string();
    zelmtest::ExpectRefused(Run({"lint", csv, "--baseline", baseline}),
                            baseline + ": " + c.fragment);
  }
  const std::string missing = (folder_ / "missing.json").string();
  zelmtest::ExpectRefused(Run({"lint", csv, "--baseline", missing}), missing);
}

}  // namespace
