/*
 * Registers the inspect command and, when it runs, loads the list through a host session and
 * prints it.
 */
#include "inspect/InspectCommand.h"

#include <iostream>
#include <memory>

#include "common/Json.h"
#include "inspect/ListJson.h"

namespace whatsnew::inspect {

void SetUpInspectCommand(CLI::App& command, Run& run) {
  command.description("Print the loaded list of FILE as JSON");
  auto options = std::make_shared<HostOptions>();
  AddHostOptions(command, *options);
  AddClientOptions(command);
  // Parsing only stores the work in run; the captured shared pointer keeps the options alive until
  // then.
  command.callback([&run, options] { run = [options] { return RunInspect(*options); }; });
}

int RunInspect(const HostOptions& options) {
  HostSession session(options);
  std::cout << DumpJson(ListJson(session.List())) << "\n" << std::flush;
  return 0;
}

}  // namespace whatsnew::inspect
