// What a command of the program is, and the option setup that several
// commands share. main.cpp holds the table of commands: each entry names a
// command and the function that sets it up, which gives the command its
// description, its options and a callback that says what to run once the
// command line has parsed. A new command is one folder and one entry.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string_view>

#include "common/Host.h"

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

// FILE (required; "-" is standard input) and --state STORE.sqlite, the
// inputs of every command that loads one file as a host.
void AddFileAndState(CLI::App& command, HostOptions& host);
// The same and --host PROFILE.json.
void AddHostOptions(CLI::App& command, HostOptions& host);
// --client-version VERSION and --platform NAME, which replace the client
// values of every host profile the command reads (CommandLineClient in
// Profile.h): a preview of an upgrade or of another platform without a
// second profile.
void AddClientOptions(CLI::App& command);

}  // namespace whatsnew
