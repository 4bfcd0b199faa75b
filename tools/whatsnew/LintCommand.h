// whatsnew lint: reports the problems of a What's New file that its author
// can fix.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lint/Lint.h"

namespace whatsnew {

struct LintOptions {
  std::string file;
  std::optional<std::string> profile;  // the host whose items the rows are filed into
  std::string format = "text";         // "text" or "json"
};

// "FILE:LINE: warning: MESSAGE [RULE]" per problem, one a line.
std::string LintReportText(const std::string& file, const std::vector<lint::Problem>& problems);
// {"file": FILE, "problems": [{"line": N, "rule": "...", "message": "..."}, ...]}
std::string LintReportJson(const std::string& file, const std::vector<lint::Problem>& problems);

// Lints the file and prints the report. Status 1 when there is a problem,
// 0 when there is none; an unreadable file or profile throws Error.
int RunLint(const LintOptions& options);

}  // namespace whatsnew
