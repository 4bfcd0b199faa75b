// -o FILE and --watch, for the commands that make one output of their
// inputs (render, publish): the output written to a file whole, and written
// again each time an input changes, until the program is stopped.
//
// A watch looks at its files every kWatchPoll (std::filesystem, the same on
// every system): a file whose time of last change or size differs from the
// last look, or whose time of last change is recent enough that a second
// change within the file system's clock step could hide behind it, is read
// and its contents hashed, and only contents that differ count as a change.
// The watch follows the path, not the file it named when it began, so an
// editor that saves by writing a new file and renaming it over the old one
// is seen as well as one that writes in place. A change is acted on once two
// looks in a row agree, so that a save caught halfway is not rendered.
#pragma once

#include <CLI/CLI.hpp>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Command.h"

namespace whatsnew {

inline constexpr std::chrono::milliseconds kWatchPoll{200};

// -o, --output FILE: the file that takes the output in place of standard
// output; "-" is standard output.
CLI::Option* AddOutputOption(CLI::App& command, std::optional<std::string>& output);

// --watch: write the output, then again whenever an input changes.
CLI::Option* AddWatchOption(CLI::App& command, bool& watch);

// Whether `output` names a file, not standard output.
bool IsOutputFile(const std::optional<std::string>& output);

// Writes `bytes` to standard output (FinishOutput) or, for a file, in
// place of the file whole (ReplaceFileContents in Files.h), with the
// signals that end the program held off until it is in place.
void WriteOutput(const std::optional<std::string>& output, std::string_view bytes);

// The checks of -o and --watch against the command's inputs (its FILE and
// profiles): throws Error when the output names one of them (it would be
// overwritten), when --watch comes without an output file, or when --watch
// is to watch standard input or a stream, which can be read once only.
void CheckOutput(const std::optional<std::string>& output, bool watch,
                 const std::vector<std::string>& inputs);

// A command in --watch mode: the files whose change calls for a new output,
// the output file, and one writing of it, which throws Error (or another
// exception) for an input it cannot use and returns the command's status.
struct WatchedCommand {
  std::vector<std::string> inputs;
  std::string output;
  std::function<int()> write;
};

// Writes the output, then watches the inputs and the project file the
// command line was read with, and writes again after each change, until
// SIGINT or SIGTERM (Ctrl-C on Windows); then returns 0. Each writing is
// followed by "wrote OUTPUT" on stderr; one that fails gives its message
// and leaves the output as the last good one made it. A change of the
// project file reads the command line again (SetCommandLineReload) and
// goes on with the command it gives.
int WatchAndWrite(WatchedCommand command);

// For main: how to read the command line again when the project file (its
// path; empty when none was read) changes. `reparse` gives the command's
// Run, or an empty Run when the command line no longer parses (the reason
// said on stderr).
void SetCommandLineReload(std::string projectFile, std::function<Run()> reparse);

}  // namespace whatsnew
