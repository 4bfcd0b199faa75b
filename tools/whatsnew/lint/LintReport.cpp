/*
 * Formats the problems of one file as text lines or a JSON object, and the rule table as columns.
 * The functions return strings and print nothing, and problems keep the order they come in.
 */
#include "lint/LintReport.h"

#include <algorithm>

#include "common/Json.h"
#include "lint/Rules.h"

namespace whatsnew::lint {

std::string LintFileName(const std::string& path) {
  return path == kStandardInput ? "<stdin>" : path;
}

std::string LintReportText(const std::string& file, const std::vector<Problem>& problems) {
  std::string out;
  for (const Problem& problem : problems) {
    out += file + ":" + std::to_string(problem.line);
    if (problem.column != 0) out += ":" + std::to_string(problem.column);
    out += ": " + std::string(SeverityName(problem.severity)) + ": " + problem.message + " [" +
           problem.rule + "]\n";
  }
  return out;
}

std::string LintReportJson(const std::string& file, const std::vector<Problem>& problems) {
  // Created as an array, so a file without problems still gives an object with an empty list,
  // where the text report is empty.
  Json list = Json::array();
  for (const Problem& problem : problems) {
    Json entry{{"line", problem.line}};
    if (problem.column != 0) entry["column"] = problem.column;
    entry["severity"] = SeverityName(problem.severity);
    entry["rule"] = problem.rule;
    entry["message"] = problem.message;
    list.push_back(std::move(entry));
  }
  return DumpJson(Json{{"file", file}, {"problems", std::move(list)}}) + "\n";
}

std::string LintRuleList() {
  std::size_t width = 0;
  for (const Rule& rule : Rules()) width = std::max(width, rule.name.size());
  std::string out;
  for (const Rule& rule : Rules()) {
    const std::string_view severity = SeverityName(rule.severity);
    // With a longest name of 24, a name of 19 gets 7 spaces. Severities are padded to 9, which
    // must stay above the longest, as the unsigned subtraction would wrap.
    out += std::string(rule.name) + std::string(width + 2 - rule.name.size(), ' ') +
           std::string(severity) + std::string(9 - severity.size(), ' ') + std::string(rule.help) +
           "\n";
  }
  return out;
}

}  // namespace whatsnew::lint
