/*
 * Ties the inspect command's options to a run that opens a host session and prints its list as
 * JSON on standard output.
 */
#include "inspect/InspectCommand.h"

#include <iostream>
#include <memory>

#include "common/Options.h"
#include "inspect/ListJson.h"

namespace whatsnew::inspect {

void SetUpInspectCommand(CLI::App& command, Run& run) {
  command.description("Print the loaded list of FILE as JSON");
  // Shared by the callback and the run it stores, since the options are still needed after this
  // function has returned.
  auto options = std::make_shared<HostOptions>();
  AddFileArgument(command, options->file, "The What's New file (CSV); - is standard input");
  AddStateOption(command, options->state);
  AddHostOption(command, options->profile, "Host profile (JSON) to configure the platform");
  AddClientOptions(command);
  command.callback([&run, options] { run = [options] { return RunInspect(*options); }; });
}

int RunInspect(const HostOptions& options) {
  HostSession session(options);
  WriteListJson(std::cout, session.List());
  std::cout << "\n" << std::flush;
  return 0;
}

}  // namespace whatsnew::inspect
