// whatsnew: a host of the zelmwhatsnew library for What's New authors and
// integrators. Exit status: 0 done, 1 the file has problems (lint) or an edit
// changes identities (diff), 2 bad usage, unreadable input or output that
// could not be written, with one line on stderr: "whatsnew: COMMAND: MESSAGE".
//
// The commands are the table below; each lives in its folder, which sets up
// its options and runs it. A new command is one folder and one entry here.
#include <malloc.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/Command.h"
#include "common/Error.h"
#include "common/Options.h"
#include "common/Output.h"
#include "common/ProjectFile.h"
#include "common/System.h"
#include "common/Usage.h"
#include "common/Watch.h"
#include "console/Console.h"
#include "diff/DiffCommand.h"
#include "inspect/InspectCommand.h"
#include "lint/LintCommand.h"
#include "publish/PublishCommand.h"
#include "render/RenderCommand.h"
#include "shell/ShellCommand.h"
#include "zelmcore/Module.h"

namespace whatsnew {
namespace {

// In the order of the program's --help.
constexpr Command kCommands[] = {
    {"validate", console::SetUpValidateCommand},
    {"console", console::SetUpConsoleCommand},
    {"render", render::SetUpRenderCommand},
    {"inspect", inspect::SetUpInspectCommand},
    {"lint", lint::SetUpLintCommand},
    {"diff", diff::SetUpDiffCommand},
    {"publish", publish::SetUpPublishCommand},
    {"completion", shell::SetUpCompletionCommand},
    {"man", shell::SetUpManCommand},
};

// The program's commands and options; `run` is set by the command that
// parses.
void SetUpProgram(CLI::App& app, Run& run) {
  app.require_subcommand(1);
  // The same command line on every system: CLI11 would take /path on Windows
  // as an option. Set before the commands, which inherit it.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version",
                       "whatsnew " WHATSNEW_VERSION ", zelmwhatsnew library " WHATSNEW_VERSION);
  for (const Command& command : kCommands) {
    CLI::App& subcommand = *app.add_subcommand(std::string(command.name));
    command.setUp(subcommand, run);
    // console hands the words after its COMMAND to the library as they are.
    if (command.name != "console") AddReadLimitOption(subcommand);
  }
  UseProjectFile(app);
}

constexpr const char* kDescription = "Load, check and render What's New files as a host would";

int Main(int argc, char** argv) {
  GuardStandardStreams();
  // The host's initializer pass: the library's registrar adds its console
  // commands here. A module that fails shows up as a missing command.
  zelm::RunInitializers(zelm::kInitializerContextApplication);

  const std::vector<std::string> arguments = system::Arguments(argc, argv);
  CLI::App app(kDescription, "whatsnew");
  Run run;
  SetUpProgram(app, run);
  try {
    if (const std::optional<int> status = ParseCommandLine(app, arguments)) return *status;
    // --watch reads the command line again, with the project file as it
    // is then, when that file changes.
    SetCommandLineReload(app.get_config_ptr()->as<std::string>(), [&arguments]() -> Run {
      CLI::App again(kDescription, "whatsnew");
      Run rerun;
      SetUpProgram(again, rerun);
      if (ParseCommandLine(again, arguments)) return Run();
      return rerun;
    });
    const int status = run();
    FinishOutput();
    zelm::ShutdownInitializers();
    return status;
  } catch (const std::bad_alloc&) {
    // Out of memory is a message and the status of bad input, never a kill:
    // what was asked for is more than the system gives the program.
    std::cout << std::flush;
    std::cerr << MessageLine("out of memory: the input needs more memory than the system gives")
              << "\n";
    return kExitBadInput;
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
