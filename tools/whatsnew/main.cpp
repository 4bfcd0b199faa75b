// whatsnew: a host of the zelmwhatsnew library for What's New authors and
// integrators. Exit status: 0 done, 1 the file has problems (lint) or an edit
// changes identities (diff), 2 bad usage, unreadable input or output that
// could not be written, with one line on stderr: "whatsnew: COMMAND: MESSAGE".
#include <malloc.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Console.h"
#include "DiffCommand.h"
#include "Error.h"
#include "LintCommand.h"
#include "LoadedList.h"
#include "Output.h"
#include "Render.h"
#include "Usage.h"
#include "zelmcore/Module.h"

namespace whatsnew {
namespace {

constexpr int kExitBadInput = 2;

// Each subcommand registers its options and sets `run` to what it does once
// the command line has parsed.
using Run = std::function<int()>;

void AddFileAndState(CLI::App& command, HostOptions& host) {
  command.add_option("FILE", host.file, "The What's New file (CSV)")->required()->check(FileName());
  command
      .add_option("--state", host.state,
                  "SQLite file holding the persisted store, created when missing; without "
                  "it the store lives in memory, seeded from the profile's \"store\"")
      ->type_name("STORE.sqlite")
      ->check(FileName());
}

void AddHostOptions(CLI::App& command, HostOptions& host) {
  AddFileAndState(command, host);
  command.add_option("--host", host.profile, "Host profile (JSON) to configure the platform")
      ->type_name("PROFILE.json")
      ->check(FileName());
}

void AddValidate(CLI::App& app, Run& run) {
  auto* command = app.add_subcommand(
      "validate", "Run the console command ValidateWhatsNew on FILE and print what it writes");
  auto file = std::make_shared<std::string>();
  command->add_option("FILE", *file, "The What's New file, used whole as the argument text")
      ->required();
  command->callback([&run, file] { run = [file] { return RunValidate(*file); }; });
}

void AddConsole(CLI::App& app, Run& run) {
  auto* command = app.add_subcommand(
      "console", "Run a registered console command (ARGS joined by blanks); list them without one");
  command->prefix_command();  // everything after COMMAND is its arguments, dashes included
  auto name = std::make_shared<std::optional<std::string>>();
  command->add_option("COMMAND", *name, "The console command; the words after it are its ARGS");
  command->callback([&run, command, name] {
    run = [name, args = command->remaining()] { return RunConsole(*name, args); };
  });
}

CLI::Validator FlagsValidator() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        return ParseFlags(text)
                   ? std::string()
                   : "expected a decimal or 0x-hex number from 0 to 255, not '" + text + "'";
      },
      "");
}

// What the flags of --flags and the offsets of --format json mean, below the
// options of render --help.
constexpr const char* kRenderFooter =
    "Display flags (--flags), added together:\n"
    "  0x01  new only: only what the user has not seen yet\n"
    "  0x02  platform: drop the changes for another platform\n"
    "  0x04  relevance: drop the changes relevant to no version in which the user saw\n"
    "        What's New\n"
    "  0x08  salience: filter the changes by their salience\n"
    "  0x10  rating: the rating panel, the seen and unrated items that ask for a rating\n"
    "In --format json the style runs are [start, length, \"target\"], start and length\n"
    "counted in UTF-8 bytes of \"text\".";

void AddRender(CLI::App& app, Run& run) {
  auto* command = app.add_subcommand(
      "render",
      "Load FILE, rate, and print the display text that GetFormattedTextForDisplay gives");
  auto options = std::make_shared<RenderOptions>();
  auto flags = std::make_shared<std::string>("0");
  AddFileAndState(*command, options->host);
  command
      ->add_option("--host", options->profiles,
                   "Host profile (JSON) to configure the platform; --format html takes several "
                   "and shows one panel per profile")
      ->type_name("PROFILE.json")
      ->allow_extra_args(false)
      ->check(FileName());
  command->footer(kRenderFooter);
  command->add_option("--flags", *flags, "Display flags, decimal or 0x-hex (default 0; see below)")
      ->type_name("N")
      ->check(FlagsValidator());
  command->add_option("--separator", options->separator, "Text placed after every shown item")
      ->type_name("TEXT");
  command->add_option("--rate", options->rate, "Mark the item KEY as rated first (repeatable)")
      ->type_name("KEY")
      ->allow_extra_args(false);
  command->add_flag("--shown-items", options->shownItems, "Add the shown items to json output");
  std::vector<std::string> formats;
  for (const auto& format : RenderFormats()) formats.emplace_back(format.name);
  command->add_option("--format", options->format, "Output format (default text)")
      ->type_name("FORMAT")
      ->check(OneOf(formats));
  auto color = std::make_shared<std::string>("auto");
  command
      ->add_option("--color", *color,
                   "ansi: write escapes always, never, or when stdout is a terminal (auto, the "
                   "default), NO_COLOR is empty or unset and TERM is not dumb")
      ->type_name("WHEN")
      ->check(OneOf({"auto", "always", "never"}));
  command->callback([&run, options, flags, color] {
    options->flags = *ParseFlags(*flags);
    options->color = *color == "always"  ? ColorMode::kAlways
                     : *color == "never" ? ColorMode::kNever
                                         : ColorMode::kAuto;
    run = [options] { return RunRender(*options); };
  });
}

void AddInspect(CLI::App& app, Run& run) {
  auto* command = app.add_subcommand("inspect", "Print the loaded list of FILE as JSON");
  auto options = std::make_shared<HostOptions>();
  AddHostOptions(*command, *options);
  command->callback([&run, options] { run = [options] { return RunInspect(*options); }; });
}

void AddLint(CLI::App& app, Run& run) {
  auto* command = app.add_subcommand(
      "lint",
      "Report the problems of each FILE that its author can fix, one a line as "
      "FILE:LINE:COLUMN: SEVERITY: MESSAGE [RULE] (no COLUMN where it is unknown); status 1 "
      "when there is an error, or a warning under --werror. Without --host the grouping IDs "
      "of the file are taken as its features' keys");
  auto options = std::make_shared<LintOptions>();
  command->add_option("FILE", options->files, "The What's New files (CSV); - is standard input");
  command
      ->add_option("--host", options->profile,
                   "Host profile (JSON) whose beta features the rows are filed into")
      ->type_name("PROFILE.json");
  command->add_option("--format", options->format, "Output format (default text)")
      ->type_name("FORMAT")
      ->check(OneOf({"text", "json"}));
  command->add_flag("--werror", options->werror, "Fail on warnings too (status 1)");
  auto disabled = std::make_shared<std::vector<std::string>>();
  command->add_option("--disable", *disabled, "Do not run the rule RULE (repeatable)")
      ->type_name("RULE")
      ->allow_extra_args(false);
  command->add_flag("--list-rules", options->listRules,
                    "List the rules with their severity and help, and exit");
  command->callback([&run, options, disabled] {
    options->disabled.insert(disabled->begin(), disabled->end());
    run = [options] { return RunLint(*options); };
  });
}

// The parser's messages and --help and --version go through here; returns
// the exit status, or nothing when the command line parsed and its command
// is to run.
std::optional<int> Parse(CLI::App& app, int argc, char** argv) {
  const std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
  CLI::App* named = FindCommand(app, words);
  if (named != nullptr) SetCommandName(named->get_name());
  std::vector<std::string> prepared = PrepareArguments(app, words);
  std::reverse(prepared.begin(), prepared.end());  // the parser takes them last first
  try {
    app.parse(prepared);
  } catch (const CLI::Success& success) {  // --help, --version
    const int status = app.exit(success);
    FinishOutput();
    return status;
  } catch (const CLI::ParseError& error) {
    const std::vector<CLI::App*> parsed = app.get_subcommands();
    CLI::App* command = parsed.empty() ? nullptr : parsed.front();
    SetCommandName(command != nullptr ? command->get_name() : "");
    std::cerr << MessageLine(UsageMessage(error, app, command, words)) << "\n";
    return kExitBadInput;
  }
  return std::nullopt;
}

void AddDiff(CLI::App& app, Run& run) {
  auto* command = app.add_subcommand(
      "diff",
      "Tell what NEW changes for the users who saw OLD: change lines and items shown as new "
      "again, ratings asked again; status 1 when any identity changes. With --from-state, "
      "what of NEW a user's store has not seen");
  auto options = std::make_shared<DiffOptions>();
  command->add_option("FILES", options->files, "OLD.csv NEW.csv, or NEW.csv with --from-state")
      ->required()
      ->expected(1, 2);
  command->add_option("--host", options->profile, "Host profile (JSON) both files are loaded by")
      ->type_name("PROFILE.json");
  command
      ->add_option("--new-host", options->newProfile,
                   "Host profile for NEW alone, when its registry differs from OLD's")
      ->type_name("PROFILE.json");
  command->add_option("--from-state", options->state, "A user's persisted store, compared with NEW")
      ->type_name("STORE.sqlite");
  command->add_option("--format", options->format, "Output format (default text)")
      ->type_name("FORMAT")
      ->check(OneOf({"text", "json"}));
  command->callback([&run, options] { run = [options] { return RunDiff(*options); }; });
}

int Main(int argc, char** argv) {
  GuardStandardStreams();
  // The host's initializer pass: the library's registrar adds its console
  // commands here. A module that fails shows up as a missing command.
  zelm::RunInitializers(zelm::kInitializerContextApplication);

  CLI::App app("Load, check and render What's New files as a host would", "whatsnew");
  app.require_subcommand(1);
  app.set_version_flag("--version",
                       "whatsnew " WHATSNEW_VERSION ", zelmwhatsnew library " WHATSNEW_VERSION);
  Run run;
  AddValidate(app, run);
  AddConsole(app, run);
  AddRender(app, run);
  AddInspect(app, run);
  AddLint(app, run);
  AddDiff(app, run);
  try {
    if (const std::optional<int> status = Parse(app, argc, argv)) return *status;
    const int status = run();
    FinishOutput();
    zelm::ShutdownInitializers();
    return status;
  } catch (const std::exception& error) {
    std::cout << std::flush;
    std::cerr << MessageLine(error.what()) << "\n";
    return kExitBadInput;
  }
}

}  // namespace
}  // namespace whatsnew

namespace {

// The file's bytes, the display text and the output of a large list are each
// tens of megabytes, above glibc's mmap threshold: by default each would be
// mapped fresh, faulted in page by page and unmapped when freed. Kept in the
// heap instead, a freed block's pages serve the next one. The program exits
// once its command is done, so nothing needs to be given back earlier.
void KeepFreedMemory() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#endif
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  return whatsnew::Main(argc, argv);
}
