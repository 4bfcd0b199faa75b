// What a command of the program is (the options that several commands
// share are in Options.h). main.cpp holds the table of commands: each entry names a
// command and the function that sets it up, which gives the command its
// description, its options and a callback that says what to run once the
// command line has parsed. A new command is one folder and one entry.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string_view>

namespace whatsnew {

// What the command line asks for, set by the callback of the command that
// parsed; returns the exit status.
using Run = std::function<int()>;

// An entry of the table of commands. setUp is given the command, already
// named, and the Run to set; both outlive the parse.
struct Command {
  std::string_view name;
  void (*setUp)(CLI::App& command, Run& run);
};

}  // namespace whatsnew
