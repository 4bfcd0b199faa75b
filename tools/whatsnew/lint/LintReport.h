// The reports of whatsnew lint: the problems of a file as lines of text or
// as JSON, and the list of the rules.
#pragma once

#include <string>
#include <vector>

#include "lint/Lint.h"

namespace whatsnew::lint {

// The FILE that stands for standard input.
inline constexpr const char* kStandardInput = "-";

// The name under which the problems of a file are reported: the path, or
// "<stdin>" for kStandardInput.
std::string LintFileName(const std::string& path);

// "FILE:LINE:COLUMN: SEVERITY: MESSAGE [RULE]" per problem, one a line;
// without ":COLUMN" where the column is unknown.
std::string LintReportText(const std::string& file, const std::vector<Problem>& problems);
// {"file": FILE, "problems": [{"line": N, "column": N, "severity": "...",
// "rule": "...", "message": "..."}, ...]} on one line; "column" only where
// it is known.
std::string LintReportJson(const std::string& file, const std::vector<Problem>& problems);

// Every rule, one a line: name, severity and help, in columns.
std::string LintRuleList();

}  // namespace whatsnew::lint
