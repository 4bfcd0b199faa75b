// whatsnew: a host of the zelmwhatsnew library for What's New authors and
// integrators. Exit status: 0 done, 1 the file has problems (lint), 2 bad
// usage or unreadable input, with one line on stderr.
#include <CLI/CLI.hpp>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Console.h"
#include "DiffCommand.h"
#include "Error.h"
#include "LintCommand.h"
#include "LoadedList.h"
#include "Render.h"
#include "zelmcore/Module.h"

namespace whatsnew {
namespace {

constexpr int kExitBadInput = 2;

// Each subcommand registers its options and sets `run` to what it does once
// the command line has parsed.
using Run = std::function<int()>;

void AddFileAndState(CLI::App& command, HostOptions& host) {
  command.add_option("FILE", host.file, "The What's New file (CSV)")->required();
  command
      .add_option("--state", host.state,
                  "SQLite file holding the persisted store, created when missing; without "
                  "it the store lives in memory, seeded from the profile's \"store\"")
      ->type_name("STORE.sqlite");
}

void AddHostOptions(CLI::App& command, HostOptions& host) {
  AddFileAndState(command, host);
  command.add_option("--host", host.profile, "Host profile (JSON) to configure the platform")
      ->type_name("PROFILE.json");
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
      ->allow_extra_args(false);
  command->add_option("--flags", *flags, "Display flags, decimal or 0x-hex (default 0)")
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
      ->check(CLI::IsMember(formats));
  auto color = std::make_shared<std::string>("auto");
  command
      ->add_option("--color", *color,
                   "ansi: write escapes always, never, or when stdout is a terminal (auto, the "
                   "default)")
      ->type_name("WHEN")
      ->check(CLI::IsMember({"auto", "always", "never"}));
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
      "Report the problems of FILE that its author can fix, one a line as "
      "FILE:LINE: warning: MESSAGE [RULE]; status 1 when there is any. Without --host the "
      "grouping IDs of the file are taken as its features' keys");
  auto options = std::make_shared<LintOptions>();
  command->add_option("FILE", options->file, "The What's New file (CSV)")->required();
  command
      ->add_option("--host", options->profile,
                   "Host profile (JSON) whose beta features the rows are filed into")
      ->type_name("PROFILE.json");
  command->add_option("--format", options->format, "Output format (default text)")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"text", "json"}));
  command->callback([&run, options] { run = [options] { return RunLint(*options); }; });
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
      ->check(CLI::IsMember({"text", "json"}));
  command->callback([&run, options] { run = [options] { return RunDiff(*options); }; });
}

int Main(int argc, char** argv) {
  // The host's initializer pass: the library's registrar adds its console
  // commands here. A module that fails shows up as a missing command.
  zelm::RunInitializers(zelm::kInitializerContextApplication);

  CLI::App app("Load, check and render What's New files as a host would", "whatsnew");
  app.require_subcommand(1);
  Run run;
  AddValidate(app, run);
  AddConsole(app, run);
  AddRender(app, run);
  AddInspect(app, run);
  AddLint(app, run);
  AddDiff(app, run);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& success) {  // --help
    return app.exit(success);
  } catch (const CLI::ParseError& error) {
    // CLI11 reports a mistyped command only as a missing one.
    const bool unknownCommand = app.get_subcommands().empty() && argc > 1 && argv[1][0] != '-';
    std::cerr << "whatsnew: "
              << (unknownCommand ? std::string("no command ") + argv[1] + " (see whatsnew --help)"
                                 : std::string(error.what()))
              << "\n";
    return kExitBadInput;
  }
  try {
    const int status = run();
    zelm::ShutdownInitializers();
    return status;
  } catch (const std::exception& error) {
    // Error carries its whole line; anything else is prefixed.
    const bool located = dynamic_cast<const Error*>(&error) != nullptr;
    std::cout << std::flush;
    std::cerr << (located ? "" : "whatsnew: ") << error.what() << "\n";
    return kExitBadInput;
  }
}

}  // namespace
}  // namespace whatsnew

int main(int argc, char** argv) { return whatsnew::Main(argc, argv); }
