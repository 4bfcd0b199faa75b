#include "lint/Lint.h"

#include <algorithm>

#include "lint/Rows.h"
#include "lint/Rules.h"

namespace whatsnew::lint {
namespace {

// The problems of each line, with the place of their rule in the table.
using Ranked = std::pair<std::size_t, Problem>;
using ByLine = std::vector<std::vector<Ranked>>;

void Report(const Rule& rule, Findings& findings, std::size_t line, ByLine& byLine) {
  const auto rank = static_cast<std::size_t>(&rule - Rules().data());
  for (Finding& finding : findings) {
    const std::size_t at = finding.line != 0 ? finding.line : line;
    if (at >= byLine.size()) byLine.resize(at + 1);
    byLine[at].push_back(
        {rank,
         {at, finding.column, std::string(rule.name), rule.severity, std::move(finding.message)}});
  }
  findings.clear();
}

// By line, and on one line in the order of the rule table.
std::vector<Problem> InOrder(ByLine& byLine) {
  std::vector<Problem> problems;
  for (std::vector<Ranked>& line : byLine) {
    std::stable_sort(line.begin(), line.end(),
                     [](const Ranked& a, const Ranked& b) { return a.first < b.first; });
    for (Ranked& ranked : line) problems.push_back(std::move(ranked.second));
  }
  return problems;
}

}  // namespace

std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      return "note";
  }
  return "warning";
}

std::vector<Problem> LintText(std::string_view text, const HostFacts& host,
                              const std::unordered_set<std::string>& disabled) {
  FileFacts file{text, ScanRows(text), host.clientPlatform};
  FileChanges(file.rows, host.items ? *host.items : KeysNamedByFile(file.rows),
              host.items.has_value());
  std::vector<const Rule*> rules;
  for (const Rule& rule : Rules()) {
    if (disabled.count(std::string(rule.name)) == 0) rules.push_back(&rule);
  }
  ByLine byLine(file.rows.size() + 2);
  Findings findings;
  for (const Rule* rule : rules) {
    if (rule->checkFile == nullptr) continue;
    rule->checkFile(file, findings);
    const bool alone = rule->alone && !findings.empty();
    Report(*rule, findings, 1, byLine);
    if (alone) return InOrder(byLine);
  }
  for (const RowFacts& row : file.rows) {
    for (const Rule* rule : rules) {
      if (rule->checkRow == nullptr) continue;
      rule->checkRow(row, findings);
      Report(*rule, findings, row.line, byLine);
    }
  }
  return InOrder(byLine);
}

}  // namespace whatsnew::lint
