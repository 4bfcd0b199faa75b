// whatsnew lint: reports the problems of What's New files that their
// authors can fix.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "lint/Lint.h"

namespace whatsnew {

struct LintOptions {
  std::vector<std::string> files;            // "-" is standard input
  std::optional<std::string> profile;        // the host whose items the rows are filed into
  std::string format = "text";               // "text" or "json"
  bool werror = false;                       // a warning fails the run like an error
  std::unordered_set<std::string> disabled;  // rules not to run
  bool listRules = false;
};

// The name under which the problems of a file are reported: the path, or
// "<stdin>" for "-".
std::string LintFileName(const std::string& path);

// "FILE:LINE:COLUMN: SEVERITY: MESSAGE [RULE]" per problem, one a line;
// without ":COLUMN" where the column is unknown.
std::string LintReportText(const std::string& file, const std::vector<lint::Problem>& problems);
// {"file": FILE, "problems": [{"line": N, "column": N, "severity": "...",
// "rule": "...", "message": "..."}, ...]} on one line; "column" only where
// it is known.
std::string LintReportJson(const std::string& file, const std::vector<lint::Problem>& problems);

// Every rule, one a line: name, severity and help, in columns.
std::string LintRuleList();

// Lints each file in turn and prints its report (json: one object a line).
// Status 2 when a file cannot be read (reported as "whatsnew: lint: FILE:
// ..." on stderr, after which the other files are still linted), else 1
// when there is an error, or a warning under werror, else 0. An unreadable
// profile, a rule that does not exist or no file throws Error.
int RunLint(const LintOptions& options);

}  // namespace whatsnew
