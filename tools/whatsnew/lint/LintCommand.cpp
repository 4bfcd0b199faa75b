/*
 * Registers the lint command and runs it. Parsing fills a shared options object, the parse
 * callback leaves a closure in Run, and that closure calls RunLint. RunLint checks the rule names,
 * then the file list, then loads the host once and lints the files in order. Two flags gathered
 * over the loop decide the exit status.
 */
#include "lint/LintCommand.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <memory>

#include "common/Error.h"
#include "common/Files.h"
#include "common/Output.h"
#include "common/Profile.h"
#include "common/Usage.h"
#include "common/Utf8.h"
#include "lint/LintReport.h"
#include "lint/Rules.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/FeatureListItem.h"

namespace whatsnew::lint {
namespace {

constexpr int kExitProblems = 1;
constexpr int kExitUnreadable = 2;

// The host's items, its beta features as the registry gives them and the
// sections, are those of any list it loads; the list of an empty text has
// them all.
HostFacts HostFactsOf(const std::string& profilePath) {
  const HostProfile profile = LoadProfile(profilePath);
  // The order matters: the list built next takes its beta features from the registry.
  ApplyProfile(profile);
  const zelmwhatsnew::FeatureListData list(
      zelm::UTF8String(), [](const zelm::UTF8String&) { return zelm::UTF8String(); },
      [](const zelm::UTF8String&, const zelm::UTF8String&) {});
  ItemKeys keys;
  for (const auto& entry : list.GetFeatureItems()) keys.insert(ToStd(entry.first));
  // The client version and host name keep their defaults, so a host loaded here has no version to
  // compare with.
  return {std::move(keys), profile.clientPlatform};
}

// Names must match exactly, letter case included; a misspelt one stops the run instead of silently
// leaving its rule on.
void RefuseUnknownRules(const std::unordered_set<std::string>& disabled) {
  for (const std::string& name : disabled) {
    const auto rules = Rules();
    if (std::none_of(rules.begin(), rules.end(),
                     [&name](const Rule& rule) { return rule.name == name; })) {
      throw Error("--disable " + name + ": no rule of that name (see whatsnew lint --list-rules)");
    }
  }
}

std::string ReadInput(const std::string& path) {
  if (path != kStandardInput) return ReadFileText(path);
  // istreambuf_iterator skips no whitespace, which the reported lines and columns depend on.
  return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
}

// A note does not fail the run, even under werror.
bool Fails(const std::vector<Problem>& problems, bool werror) {
  return std::any_of(problems.begin(), problems.end(), [werror](const Problem& problem) {
    return problem.severity == Severity::kError ||
           (werror && problem.severity == Severity::kWarning);
  });
}

}  // namespace

void SetUpLintCommand(CLI::App& command, Run& run) {
  command.description(
      "Report the problems of each FILE that its author can fix, one a line as "
      "FILE:LINE:COLUMN: SEVERITY: MESSAGE [RULE] (no COLUMN where it is unknown); status 1 "
      "when there is an error, or a warning under --werror. Without --host the grouping IDs "
      "of the file are taken as its features' keys");
  // The parser keeps references to these fields and uses them after this function has returned, so
  // they live on the heap, shared with the callback.
  auto options = std::make_shared<LintOptions>();
  command.add_option("FILE", options->files, "The What's New files (CSV); - is standard input");
  command
      .add_option("--host", options->profile,
                  "Host profile (JSON) whose beta features the rows are filed into")
      ->type_name("PROFILE.json");
  AddClientOptions(command);
  command.add_option("--format", options->format, "Output format (default text)")
      ->type_name("FORMAT")
      ->check(OneOf({"text", "json"}));
  command.add_flag("--werror", options->werror, "Fail on warnings too (status 1)");
  auto disabled = std::make_shared<std::vector<std::string>>();
  // An option bound to a vector would also take the arguments after its value, so FILE in
  // "--disable RULE FILE" would be read as a rule.
  command.add_option("--disable", *disabled, "Do not run the rule RULE (repeatable)")
      ->type_name("RULE")
      ->allow_extra_args(false);
  command.add_flag("--list-rules", options->listRules,
                   "List the rules with their severity and help, and exit");
  command.callback([&run, options, disabled] {
    options->disabled.insert(disabled->begin(), disabled->end());
    run = [options] { return RunLint(*options); };
  });
}

int RunLint(const LintOptions& options) {
  RefuseUnknownRules(options.disabled);
  if (options.listRules) {
    std::cout << LintRuleList() << std::flush;
    return 0;
  }
  // Checked here and not by the parser, since --list-rules runs without a file.
  if (options.files.empty()) {
    throw Error("FILE is required: name a file, or - for standard input");
  }
  const HostFacts host = options.profile ? HostFactsOf(*options.profile) : HostFacts();
  bool unreadable = false, failed = false;
  for (const std::string& path : options.files) {
    std::string text;
    // Only the reading is guarded; an Error thrown while linting ends the whole run.
    try {
      text = ReadInput(path);
    } catch (const Error& error) {
      // Puts the earlier reports ahead of the note when both streams go to one place.
      std::cout << std::flush;
      Note(error.what());
      unreadable = true;
      continue;
    }
    const std::vector<Problem> problems = LintText(text, host, options.disabled);
    const std::string name = LintFileName(path);
    std::cout << (options.format == "json" ? LintReportJson(name, problems)
                                           : LintReportText(name, problems));
    failed = failed || Fails(problems, options.werror);
  }
  std::cout << std::flush;
  // Unreadable wins: one missing file and one file with errors give 2, not 1.
  return unreadable ? kExitUnreadable : failed ? kExitProblems : 0;
}

}  // namespace whatsnew::lint
