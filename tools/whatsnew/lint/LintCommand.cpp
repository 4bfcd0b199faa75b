/*
 * Registers the lint command's options and carries out the run they ask for. Parsing only fills a
 * shared options object and stores a callable; the work starts when that callable is invoked. A
 * run first refuses bad option combinations, then gathers what is known of each host, and from
 * there either prints the repairs as a diff or goes file by file: read, optionally repair, lint.
 * Problems flow one at a time through a sink that records, silences or reports them, and its
 * tallies feed the closing notes and the exit status.
 */
#include "lint/LintCommand.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "common/Controls.h"
#include "common/Error.h"
#include "common/Files.h"
#include "common/Options.h"
#include "common/Output.h"
#include "common/Profile.h"
#include "common/Usage.h"
#include "common/Utf8.h"
#include "lint/Baseline.h"
#include "lint/Fix.h"
#include "lint/LintReport.h"
#include "lint/Rules.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/FeatureListItem.h"
#include "zelmwhatsnew/WhatsNew.h"

namespace whatsnew::lint {
namespace {

// A run that finds nothing to fail on returns 0. Where both of these apply, unreadable wins: one
// missing file and one file with errors give 2.
constexpr int kExitProblems = 1;
constexpr int kExitUnreadable = 2;

// The host's items, its beta features as the registry gives them and the
// sections, are those of any list it loads; the list of an empty text has
// them all. The client version is the full one the library compares with.
HostFacts HostFactsOf(const std::string& profilePath) {
  const HostProfile profile = LoadProfile(profilePath);
  // The profile has to be applied before the list is built and the version is read below, as both
  // are asked for without being handed the profile. With several profiles each call applies its
  // own, so the facts of one host must be complete before the next begins.
  ApplyProfile(profile);
  // The callbacks answer with an empty string and drop what they are given, so this list neither
  // gets stored values through them nor saves any.
  const zelmwhatsnew::FeatureListData list(
      zelm::UTF8String(), [](const zelm::UTF8String&) { return zelm::UTF8String(); },
      [](const zelm::UTF8String&, const zelm::UTF8String&) {});
  ItemKeys keys;
  ItemKeys shown;
  for (const auto& [key, item] : list.GetFeatureItems()) {
    keys.insert(ToStd(key));
    // Without change lines, a feature's item is shown when its feature is on
    // or available and it is not hidden by default.
    if (!zelmwhatsnew::authoring::IsSectionKey(ToStd(key)) &&
        item->ShouldShowItemToUser(zelmwhatsnew::Flags(), {}, {})) {
      shown.insert(ToStd(key));
    }
  }
  // The profile's path becomes the host's name, so two hosts are told apart in reports by the
  // paths given on the command line.
  HostFacts facts(std::move(keys), profile.clientPlatform,
                  ToStd(zelmwhatsnew::GetFullClientVersionString()), profilePath);
  facts.shownFeatures = std::move(shown);
  // The table points into the local profile instead of copying it, so it is good only within this
  // function; the loop copies the values that are set.
  const std::pair<const char*, const std::optional<std::string>*> settings[] = {
      {"issueLinkBase", &profile.issueLinkBase},
      {"commitLinkBase", &profile.commitLinkBase},
      {"privacyPageAddress", &profile.privacyPageAddress}};
  for (const auto& [name, value] : settings) {
    if (!*value) continue;
    // The comparison goes through string_view because == on two const char* would compare
    // addresses. The chosen path is a string literal, so the view kept in LinkSetting stays valid
    // after this function returns.
    const std::string_view path = std::string_view(name) == "issueLinkBase"    ? "/browse/ZELM-1"
                                  : std::string_view(name) == "commitLinkBase" ? "/commit/0"
                                                                               : "";
    facts.linkSettings.push_back({name, **value, path});
  }
  return facts;
}

// Without a profile the file names its features; the client values that
// the command line gives are the host's all the same.
HostFacts HostlessFacts() {
  // The items stay unset, which is what makes lint take the file's own grouping IDs as feature
  // keys. Platform and version are filled in only when the command line gives them, so that a
  // default is not mistaken for a known client.
  const ClientOverride& client = CommandLineClient();
  HostFacts facts;
  if (client.platform) facts.clientPlatform = DefaultProfile().clientPlatform;
  if (client.version) {
    ApplyProfile(DefaultProfile());
    facts.clientVersion = ToStd(zelmwhatsnew::GetFullClientVersionString());
  }
  return facts;
}

// Throws at the first name that matches no rule. The set has no fixed order, so with two unknown
// names either may be the one reported.
void RefuseUnknownRules(const std::unordered_set<std::string>& disabled) {
  for (const std::string& name : disabled) {
    const auto rules = Rules();
    if (std::none_of(rules.begin(), rules.end(),
                     [&name](const Rule& rule) { return rule.name == name; })) {
      throw Error("--disable " + name + ": no rule of that name (see whatsnew lint --list-rules)");
    }
  }
}

// The bytes of the file.
std::string ReadInput(const std::string& path) {
  // The stream buffer iterators take every byte as it comes, blanks and line feeds included, where
  // formatted input with >> would skip them.
  return path != kStandardInput ? ReadFileText(path)
                                : std::string(std::istreambuf_iterator<char>(std::cin),
                                              std::istreambuf_iterator<char>());
}

// A file that was converted and had two lines repaired gives "converted from ... to UTF-8, 2 lines
// fixed"; one that was only converted ends after "UTF-8", without a count of 0.
std::string FixNote(const std::string& path, const FixResult& fix) {
  std::string note = path + ": ";
  if (!fix.convertedFrom.empty()) {
    note += "converted from " + fix.convertedFrom + " to UTF-8";
    if (fix.linesChanged == 0) return note;
    note += ", ";
  }
  return note + std::to_string(fix.linesChanged) +
         (fix.linesChanged == 1 ? " line fixed" : " lines fixed");
}

// lint --diff: the repairs of every file, nothing written.
int RunDiff(const LintOptions& options, std::span<const HostFacts> hosts) {
  bool unreadable = false, changes = false;
  for (const std::string& path : options.files) {
    std::string bytes;
    try {
      bytes = ReadInput(path);
    } catch (const Error& error) {
      // Flushed first so that the diffs already printed come out ahead of the note.
      std::cout << std::flush;
      Note(error.what());
      unreadable = true;
      continue;
    }
    const FixResult fix = FixText(bytes, hosts, options.disabled, {options.fixHttpLinks});
    // The comparison is on bytes, so a file whose only repair is its encoding still counts as
    // changed.
    if (fix.text == bytes) continue;
    changes = true;
    // The name as a message shows it: a line feed or an escape in it begins
    // no line of the diff.
    const std::string name = ForMessage(LintFileName(path));
    if (!fix.convertedFrom.empty()) {
      std::cout << "# " << name << ": converted from " << fix.convertedFrom << " to UTF-8\n";
    }
    std::cout << FixDiff(fix, name);
  }
  std::cout << std::flush;
  return unreadable ? kExitUnreadable : changes ? kExitProblems : 0;
}

// Where the report goes when the problems are written as a baseline.
std::ostream& Discarded() {
  // A stream without a buffer is in a failed state from the start, so whatever is inserted goes
  // nowhere. It is static because the caller keeps the reference for the whole run.
  static std::ostream nowhere(nullptr);
  return nowhere;
}

// A note never fails the run, even under --werror.
bool Fails(const Problem& problem, bool werror) {
  return problem.severity == Severity::kError || (werror && problem.severity == Severity::kWarning);
}

// The problems of one file as lint finds them: left out when the baseline
// knows them, recorded when a baseline is being written, else reported.
class FileProblems : public ProblemSink {
 public:
  // Keeps references to everything but the text's rows, so the path, options, baselines and report
  // must outlive it. The rows are built only when a baseline is read or written, the same two
  // cases in which Take dereferences them.
  FileProblems(const std::string& path, std::string_view text, const LintOptions& options,
               std::optional<Baseline>& known, Baseline& found, LintReport& report)
      : path_(path), options_(options), known_(known), found_(found), report_(report) {
    if (known_ || !options_.writeBaseline.empty()) rows_.emplace(text);
  }

  void Take(Problem&& problem) override {
    // Writing comes first: when both baseline options are given, the one read is not consulted, so
    // problems it already knows are recorded again and not lost from the new file. Recorded
    // problems do not set failed, so a run that writes a baseline returns 0 unless a file was
    // unreadable.
    if (!options_.writeBaseline.empty()) {
      found_.Add(path_, problem, *rows_);
      return;
    }
    // A silenced problem is counted but does not touch failed, so known errors alone leave the
    // status at 0.
    if (known_ && known_->Silences(path_, problem, *rows_)) {
      ++silenced;
      return;
    }
    failed = failed || Fails(problem, options_.werror);
    report_.Add(problem);
  }

  bool failed = false;
  std::size_t silenced = 0;

 private:
  const std::string& path_;
  const LintOptions& options_;
  std::optional<Baseline>& known_;
  Baseline& found_;
  LintReport& report_;
  std::optional<TextRows> rows_;
};

}  // namespace

void SetUpLintCommand(CLI::App& command, Run& run) {
  command.description(
      "Report the problems of each FILE that its author can fix, one a line as "
      "FILE:LINE:COLUMN: SEVERITY: MESSAGE [RULE] (no COLUMN where it is unknown); status 1 "
      "when there is an error, or a warning under --werror. Without --host the grouping IDs "
      "of the file are taken as its features' keys");
  // Shared because the option parser stores into these fields after this function has returned;
  // the callback's copy of the pointer keeps them alive.
  auto options = std::make_shared<LintOptions>();
  // Not marked as required here, so that --list-rules works without a file; RunLint refuses an
  // empty list itself.
  command.add_option("FILE", options->files, "The What's New files (CSV); - is standard input");
  AddHostOption(command, options->profiles,
                "Host profile (JSON) whose beta features the rows are filed into; several give "
                "each host's problems, the others once");
  AddClientOptions(command);
  AddFormatOption(
      command, options->format,
      Choices<std::string>{
          {"text", "text"}, {"json", "json"}, {"sarif", "sarif"}, {"markdown", "markdown"}},
      "Output format (default text; sarif is one SARIF 2.1.0 log for code scanning; "
      "markdown, with --list-rules only, the rules as a Markdown page)");
  command.add_flag("--werror", options->werror, "Fail on warnings too (status 1)");
  auto disabled = std::make_shared<std::vector<std::string>>();
  // One value for each --disable: in "--disable some-rule a.csv" the second word is left to FILE
  // instead of being taken as another rule.
  command.add_option("--disable", *disabled, "Do not run the rule RULE (repeatable)")
      ->type_name("RULE")
      ->allow_extra_args(false);
  command.add_flag("--list-rules", options->listRules,
                   "List the rules with their severity and help, and exit");
  command
      .add_option("--baseline", options->baseline,
                  "Leave out the known problems that FILE lists (see --write-baseline) until "
                  "their rows change")
      ->type_name("FILE");
  command
      .add_option("--write-baseline", options->writeBaseline,
                  "Write every problem found to FILE as known ones, in place of the report")
      ->type_name("FILE");
  command.add_flag(
      "--fix", options->fix,
      "Repair each FILE in place where a fix is certain (encodings, separators, an empty extra "
      "column, keyword and section spellings, doubled quotes, blanks around values), then lint "
      "it; a repaired row is new to users who saw it");
  command.add_flag(
      "--diff", options->diff,
      "Print the repairs of --fix as a unified diff and write nothing, even with --fix; "
      "status 1 when a FILE would change");
  command.add_flag("--fix-http-links", options->fixHttpLinks,
                   "With --fix or --diff, also make view-more addresses that begin with http:// "
                   "begin with https:// (check that the site serves them)");
  // The names are moved into the set only here, once parsing has filled the vector. The callback
  // captures run by reference, so the caller's object must still exist when the command line is
  // parsed.
  command.callback([&run, options, disabled] {
    options->disabled.insert(disabled->begin(), disabled->end());
    run = [options] { return RunLint(*options); };
  });
}

int RunLint(const LintOptions& options) {
  // Checked ahead of everything else, so a misspelled rule name is refused even with --list-rules.
  RefuseUnknownRules(options.disabled);
  if (options.listRules) {
    std::cout << (options.format == "markdown" ? LintRuleMarkdown() : LintRuleList()) << std::flush;
    return 0;
  }
  if (options.format == "markdown") {
    throw Error("--format markdown: only the list of rules has that format (--list-rules)");
  }
  if (options.files.empty()) {
    throw Error("FILE is required: name a file, or - for standard input");
  }
  if (options.fixHttpLinks && !options.fix && !options.diff) {
    throw Error("--fix-http-links: only with --fix or --diff");
  }
  // All paths are checked before any file is touched, so a stream named last cannot stop the run
  // after earlier files were rewritten.
  if (options.fix && !options.diff) {
    for (const std::string& path : options.files) {
      if (IsStream(path)) {
        throw Error("--fix: " + path +
                    " is no file that can be rewritten (standard input or a stream): --diff "
                    "shows its repairs");
      }
    }
  }
  std::vector<HostFacts> hosts;
  for (const std::string& profile : options.profiles) hosts.push_back(HostFactsOf(profile));
  // From here on there is at least one host.
  if (hosts.empty()) hosts.push_back(HostlessFacts());
  // Returns before the baselines are looked at, so --baseline and --write-baseline have no effect
  // together with --diff.
  if (options.diff) return RunDiff(options, hosts);
  std::optional<Baseline> known;
  if (!options.baseline.empty()) known = Baseline::Read(options.baseline);
  const bool writing = !options.writeBaseline.empty();
  Baseline found;
  std::size_t silenced = 0;
  const std::unique_ptr<LintReport> report =
      MakeLintReport(options.format, writing ? Discarded() : std::cout);
  bool unreadable = false, failed = false;
  for (const std::string& path : options.files) {
    std::string bytes;
    try {
      bytes = ReadInput(path);
      if (options.fix) {
        FixResult fix = FixText(bytes, hosts, options.disabled, {options.fixHttpLinks});
        if (fix.text != bytes) {
          // If the replacement throws an Error, the handler below treats the file like one that
          // could not be read: it is not linted, the status becomes 2, and the run goes on with
          // the next file.
          ReplaceFileContents(path, fix.text);
          Note(FixNote(path, fix));
          // The repaired text is what gets linted, so the report shows only what the repairs left.
          bytes = std::move(fix.text);
        }
      }
    } catch (const Error& error) {
      std::cout << std::flush;
      Note(error.what());
      report->Unreadable(path, error.what());
      unreadable = true;
      continue;
    }
    const zelm::UTF8String text = ToUTF8(bytes);
    bytes = std::string();
    report->BeginFile(path);
    FileProblems problems(path, std::string_view(text.data(), text.size()), options, known, found,
                          *report);
    LintForHosts(text, hosts, options.disabled, problems);
    report->EndFile();
    silenced += problems.silenced;
    failed = failed || problems.failed;
  }
  report->Finish();
  std::cout << std::flush;
  if (writing) {
    // Written once, after the last file, so it holds the problems of all files that could be read.
    found.Write(options.writeBaseline);
    Note(options.writeBaseline + ": " + std::to_string(found.Size()) + " known problems written");
  } else if (known) {
    if (silenced != 0) {
      Note(options.baseline + ": " + std::to_string(silenced) + " known problems left out");
    }
    // Asked only after every file has been linted, since an entry unmatched so far may still match
    // a later file.
    if (const std::size_t gone = known->Unused(); gone != 0) {
      Note(options.baseline + ": " + std::to_string(gone) +
           " known problems no longer occur (drop them with --write-baseline)");
    }
  }
  return unreadable ? kExitUnreadable : failed ? kExitProblems : 0;
}

}  // namespace whatsnew::lint
