#include "LintCommand.h"

#include <iostream>

#include "Files.h"
#include "Host.h"
#include "Json.h"

namespace whatsnew {
namespace {

constexpr int kExitProblems = 1;

// The keys of the items of the list that the host loads from the file: its
// beta features as the registry gives them, and the sections.
lint::ItemKeys HostItemKeys(const LintOptions& options) {
  HostSession session(HostOptions{options.file, options.profile, std::nullopt});
  lint::ItemKeys keys;
  for (const auto& entry : session.List().GetFeatureItems()) keys.insert(ToStd(entry.first));
  return keys;
}

}  // namespace

std::string LintReportText(const std::string& file, const std::vector<lint::Problem>& problems) {
  std::string out;
  for (const lint::Problem& problem : problems) {
    out += file + ":" + std::to_string(problem.line) + ": warning: " + problem.message + " [" +
           problem.rule + "]\n";
  }
  return out;
}

std::string LintReportJson(const std::string& file, const std::vector<lint::Problem>& problems) {
  Json list = Json::array();
  for (const lint::Problem& problem : problems) {
    list.push_back(
        Json{{"line", problem.line}, {"rule", problem.rule}, {"message", problem.message}});
  }
  return DumpJson(Json{{"file", file}, {"problems", std::move(list)}}) + "\n";
}

int RunLint(const LintOptions& options) {
  const std::string text = ReadFileText(options.file);
  std::optional<lint::ItemKeys> items;
  if (options.profile) items = HostItemKeys(options);
  const std::vector<lint::Problem> problems = lint::LintText(text, items);
  std::cout << (options.format == "json" ? LintReportJson(options.file, problems)
                                         : LintReportText(options.file, problems))
            << std::flush;
  return problems.empty() ? 0 : kExitProblems;
}

}  // namespace whatsnew
