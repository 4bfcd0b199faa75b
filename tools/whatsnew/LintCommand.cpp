/*
 * Checks the options, lints the given files one after another and prints a report for each.
 * RunLint settles everything that can stop the whole run, such as unknown rule names or a profile
 * that cannot be loaded, before it reads the first file. After that, a file that cannot be read is
 * only noted, and the loop goes on. Two flags gathered over the loop decide the exit status at the
 * end.
 */
#include "LintCommand.h"

#include <algorithm>
#include <iostream>
#include <iterator>

#include "Error.h"
#include "Files.h"
#include "Host.h"
#include "Json.h"
#include "Output.h"
#include "Profile.h"
#include "lint/Rules.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/FeatureListItem.h"

namespace whatsnew {
namespace {

constexpr int kExitProblems = 1;
constexpr int kExitUnreadable = 2;
constexpr const char* kStandardInput = "-";

// The host's items, its beta features as the registry gives them and the
// sections, are those of any list it loads; the list of an empty text has
// them all.
lint::HostFacts HostFactsOf(const std::string& profilePath) {
  const HostProfile profile = LoadProfile(profilePath);
  // The profile must be applied before the list is constructed, since the list takes its items
  // from the host as configured at that point.
  ApplyProfile(profile);
  // The get function answers every key with an empty string and the set function drops what it is
  // given, so building this list neither reads nor changes a store.
  const zelmwhatsnew::FeatureListData list(
      zelm::UTF8String(), [](const zelm::UTF8String&) { return zelm::UTF8String(); },
      [](const zelm::UTF8String&, const zelm::UTF8String&) {});
  lint::ItemKeys keys;
  for (const auto& entry : list.GetFeatureItems()) keys.insert(ToStd(entry.first));
  return {std::move(keys), profile.clientPlatform};
}

// Throws at the first disabled name that matches no rule, so a misspelt name does not pass
// silently while the rule it meant still runs.
void RefuseUnknownRules(const std::unordered_set<std::string>& disabled) {
  for (const std::string& name : disabled) {
    const auto rules = lint::Rules();
    if (std::none_of(rules.begin(), rules.end(),
                     [&name](const lint::Rule& rule) { return rule.name == name; })) {
      throw Error("--disable " + name + ": no rule of that name (see whatsnew lint --list-rules)");
    }
  }
}

std::string ReadInput(const std::string& path) {
  if (path != kStandardInput) return ReadFileText(path);
  return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
}

// Warnings count only under werror; a problem of any other severity below error never fails the
// run.
bool Fails(const std::vector<lint::Problem>& problems, bool werror) {
  return std::any_of(problems.begin(), problems.end(), [werror](const lint::Problem& problem) {
    return problem.severity == lint::Severity::kError ||
           (werror && problem.severity == lint::Severity::kWarning);
  });
}

}  // namespace

std::string LintFileName(const std::string& path) {
  return path == kStandardInput ? "<stdin>" : path;
}

std::string LintReportText(const std::string& file, const std::vector<lint::Problem>& problems) {
  std::string out;
  for (const lint::Problem& problem : problems) {
    out += file + ":" + std::to_string(problem.line);
    // Column 0 stands for an unknown column and is left out.
    if (problem.column != 0) out += ":" + std::to_string(problem.column);
    out += ": " + std::string(lint::SeverityName(problem.severity)) + ": " + problem.message +
           " [" + problem.rule + "]\n";
  }
  return out;
}

std::string LintReportJson(const std::string& file, const std::vector<lint::Problem>& problems) {
  Json list = Json::array();
  for (const lint::Problem& problem : problems) {
    Json entry{{"line", problem.line}};
    if (problem.column != 0) entry["column"] = problem.column;
    entry["severity"] = lint::SeverityName(problem.severity);
    entry["rule"] = problem.rule;
    entry["message"] = problem.message;
    list.push_back(std::move(entry));
  }
  return DumpJson(Json{{"file", file}, {"problems", std::move(list)}}) + "\n";
}

std::string LintRuleList() {
  // A first pass finds the longest name, so that the severities line up two blanks after it. With
  // a longest name of 12 characters, a name of 5 is followed by 9 blanks.
  std::size_t width = 0;
  for (const lint::Rule& rule : lint::Rules()) width = std::max(width, rule.name.size());
  std::string out;
  for (const lint::Rule& rule : lint::Rules()) {
    const std::string_view severity = lint::SeverityName(rule.severity);
    // Severity names must have at most 9 characters, because the subtraction is unsigned; one of 7
    // gets 2 blanks.
    out += std::string(rule.name) + std::string(width + 2 - rule.name.size(), ' ') +
           std::string(severity) + std::string(9 - severity.size(), ' ') + std::string(rule.help) +
           "\n";
  }
  return out;
}

int RunLint(const LintOptions& options) {
  // This comes before the listing, so an unknown disabled name throws even when only the rules are
  // asked for.
  RefuseUnknownRules(options.disabled);
  if (options.listRules) {
    std::cout << LintRuleList() << std::flush;
    return 0;
  }
  if (options.files.empty()) {
    throw Error("FILE is required: name a file, or - for standard input");
  }
  const lint::HostFacts host = options.profile ? HostFactsOf(*options.profile) : lint::HostFacts();
  bool unreadable = false, failed = false;
  for (const std::string& path : options.files) {
    std::string text;
    try {
      text = ReadInput(path);
    } catch (const Error& error) {
      // Reports already written go out before the note, which keeps the two streams in order on a
      // terminal.
      std::cout << std::flush;
      Note(error.what());
      unreadable = true;
      continue;
    }
    // Outside the try block, so an Error thrown while linting ends the run instead of counting as
    // an unreadable file.
    const std::vector<lint::Problem> problems = lint::LintText(text, host, options.disabled);
    const std::string name = LintFileName(path);
    std::cout << (options.format == "json" ? LintReportJson(name, problems)
                                           : LintReportText(name, problems));
    failed = failed || Fails(problems, options.werror);
  }
  std::cout << std::flush;
  // An unreadable file outranks problems found in other files: with both, the status is 2.
  return unreadable ? kExitUnreadable : failed ? kExitProblems : 0;
}

}  // namespace whatsnew
