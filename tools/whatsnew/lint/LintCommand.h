// whatsnew lint: reports the problems of What's New files that their
// authors can fix.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "common/Command.h"

namespace whatsnew::lint {

struct LintOptions {
  std::vector<std::string> files;            // "-" is standard input
  std::vector<std::string> profiles;         // the hosts whose items the rows are filed into
  std::string format = "text";               // "text", "json", "sarif"; "markdown" with listRules
  bool werror = false;                       // a warning fails the run like an error
  std::unordered_set<std::string> disabled;  // rules not to run
  bool listRules = false;
  std::string baseline;       // a baseline whose known problems are left out; empty for none
  std::string writeBaseline;  // where to write every problem found as the baseline
  // Repair each file in place before linting it (Fix.h); or print the
  // repairs as a unified diff in place of the report, writing nothing (diff
  // wins over fix, so that a project file's fix never writes under --diff).
  bool fix = false;
  bool diff = false;
  bool fixHttpLinks = false;  // the repairs make http:// view-more addresses https://
};

// lint FILE... [--host PROFILE.json]... [--format text|json|sarif|markdown]
// [--werror] [--disable RULE]... [--list-rules] [--baseline FILE] [--write-baseline FILE]
// [--fix | --diff] [--fix-http-links].
void SetUpLintCommand(CLI::App& command, Run& run);

// Lints each file in turn, for each host, and prints its report (json: one
// object a line; sarif: one log of all files).
// Status 2 when a file cannot be read (reported as "whatsnew: lint: FILE:
// ..." on stderr, after which the other files are still linted), else 1
// when there is an error, or a warning under werror, else 0. An unreadable
// profile, a rule that does not exist or no file throws Error.
// With fix, each file is repaired in place (a note on stderr says how many
// lines) and the repair is linted; a file that cannot be read or written is
// left as it was, status 2; a stream (standard input, a pipe) throws Error
// before any file is touched. With diff, the repairs of every file are
// printed as one unified diff and nothing is linted or written: status 1
// when any file would change, else 0, 2 when a file cannot be read.
int RunLint(const LintOptions& options);

}  // namespace whatsnew::lint
