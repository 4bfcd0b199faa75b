// whatsnew validate and whatsnew console: the registered console commands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/Command.h"

namespace whatsnew::console {

// validate FILE.
void SetUpValidateCommand(CLI::App& command, Run& run);
// console [COMMAND [ARGS...]].
void SetUpConsoleCommand(CLI::App& command, Run& run);

// Runs "ValidateWhatsNew" with the file as its whole argument text and
// prints what it writes. Status 0 when it reports the file finished, else 2
// with one line on stderr: "FILE: cannot read: REASON" (the system's text)
// or "FILE: could not be loaded" (its parse failed). The command reads files
// alone, so a stream ("-", a pipe, a FIFO) is first copied to a temporary
// file, which the command's line then names.
int RunValidate(const std::string& file);

// Runs the named command with the arguments joined by single blanks and
// prints what it writes. The status is the console's own, 0 whatever the
// command reported (ValidateWhatsNew of a missing file too), and 2 when
// there is no such command: a check in CI uses validate or lint. With no
// command, lists the commands with their help texts, one a line.
int RunConsole(const std::optional<std::string>& command, const std::vector<std::string>& args);

}  // namespace whatsnew::console
