// whatsnew inspect: the loaded list as JSON.
#pragma once

#include "common/Command.h"
#include "common/Host.h"

namespace whatsnew::inspect {

// inspect FILE [--host PROFILE.json] [--state STORE.sqlite]
// [--client-version VERSION] [--platform NAME].
void SetUpInspectCommand(CLI::App& command, Run& run);

// Loads the list and prints ListJson of it on one line. Reads the store and
// never writes it (nor creates it). Returns the exit status.
int RunInspect(const HostOptions& options);

}  // namespace whatsnew::inspect
