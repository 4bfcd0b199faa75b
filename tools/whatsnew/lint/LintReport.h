// The reports of whatsnew lint: the problems of each file as lines of
// text, as one JSON object a line, or as one SARIF log for all files, and
// the list of the rules. Reports are written as the files are linted, a
// problem at a time, so that a file of a million rows needs no copy of its
// report in memory.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lint/Lint.h"

namespace whatsnew::lint {

// The FILE that stands for standard input.
inline constexpr const char* kStandardInput = "-";

// The version of the JSON report ("formatVersion"), raised when a member
// changes its meaning or goes.
inline constexpr int kJsonFormatVersion = 1;

// The name under which the problems of a file are reported: the path, or
// "<stdin>" for kStandardInput.
std::string LintFileName(const std::string& path);

// The message of a problem as the text and SARIF reports write it: with
// " (with host NAME)" or " (with hosts A, B and C)" when only some of the
// hosts have it.
std::string MessageWithHosts(const Problem& problem);

class LintReport {
 public:
  virtual ~LintReport() = default;
  // The report of one file, begun; path is the FILE as given. Its problems
  // follow in report order (see ProblemSink), then EndFile.
  virtual void BeginFile(const std::string& path) = 0;
  virtual void Add(const Problem& problem) = 0;
  virtual void EndFile() = 0;
  // A FILE that could not be read, after its message went to stderr.
  virtual void Unreadable(const std::string& path, const std::string& message) = 0;
  // After the last file.
  virtual void Finish() = 0;

  // The report of one file whose problems are all known.
  void File(const std::string& path, const std::vector<Problem>& problems) {
    BeginFile(path);
    for (const Problem& problem : problems) Add(problem);
    EndFile();
  }
};

// format is "text": "FILE:LINE:COLUMN: SEVERITY: MESSAGE [RULE]" per
// problem, without ":COLUMN" where the column is unknown. "json": per file
// {"formatVersion": 1, "file": FILE, "problems": [{"line": N, "column": N,
// "severity": "...", "rule": "...", "message": "...", "hosts": [...]}, ...]}
// on one line, "column" only where it is known, "hosts" only where some
// hosts lack the problem. "sarif": one SARIF 2.1.0 log of all files, with
// the rules, a result for each problem and whether every file was read.
std::unique_ptr<LintReport> MakeLintReport(std::string_view format, std::ostream& out);

// The text and JSON reports of one file as strings, under the name (see
// LintFileName) given.
std::string LintReportText(const std::string& file, const std::vector<Problem>& problems);
std::string LintReportJson(const std::string& file, const std::vector<Problem>& problems);

// Every rule, one a line: name, severity and help, in columns.
std::string LintRuleList();

// Every rule as a Markdown page, the reference of the rules for authors:
// what the severities mean, then a table of each rule's name, severity,
// whether it runs for each host, and what it reports. docs/lint-rules.md is
// this page as the program writes it, and a test holds the two together.
std::string LintRuleMarkdown();

}  // namespace whatsnew::lint
