// lint's hint at rows separated by ";" when the first row ends in the
// separator and the grouping IDs are one character long.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "lint/Lint.h"

namespace {

using whatsnew::lint::LintText;
using whatsnew::lint::Problem;

// "Title;" ends in the separator, so its last field is empty; no header row
// stands before the Changes-Since row, so that row, and the change row with
// its grouping ID "X", are what show the separator.
TEST(LintSeparatorPinTest, SemicolonFileWhoseTitleRowEndsInTheSeparator) {
  const whatsnew::lint::ItemKeys items = {"MISC", "BUGFIX", "INTERNAL", "UNREVIEWED", "X"};
  for (const bool withItems : {false, true}) {
    SCOPED_TRACE(withItems ? "a host's items" : "no host");
    const whatsnew::lint::HostFacts host{withItems ? std::optional(items) : std::nullopt,
                                         std::nullopt};
    const std::vector<Problem> problems =
        LintText(zelmtest::ReadFixture("lint/semicolons-title.csv"), host);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 2u);
    EXPECT_EQ(problems[0].rule, "no-change-rows");
    EXPECT_NE(problems[0].message.find("the rows look separated by \";\""), std::string::npos)
        << problems[0].message;
  }
}

}  // namespace
