// The program's standard streams: standard output written with a check, and
// every message on stderr in one form, "whatsnew: COMMAND: MESSAGE".
//
// A command writes its result to std::cout and throws Error for a failure;
// main names the command, calls FinishOutput after it and prints the Error
// with MessageLine. A note that leaves the exit status alone goes through
// Note.
#pragma once

#include <string>
#include <string_view>

namespace whatsnew {

// Call first: system::PrepareStandardStreams (on POSIX systems each of the
// descriptors 0, 1 and 2 that is closed is opened on /dev/null for reading
// only, so that no file the program opens can take the number of standard
// output, and a write to a closed standard output still fails, as it should;
// on Windows the three are binary and a console is written in UTF-16). From
// then on std::cout writes through a buffer that keeps the reason of a failed
// write for FinishOutput.
void GuardStandardStreams();

// The command that runs, such as "render"; empty (the default) before one is
// known.
void SetCommandName(std::string_view command);

// "whatsnew: COMMAND: MESSAGE", or "whatsnew: MESSAGE" while no command is
// named.
std::string MessageLine(std::string_view message);

// Writes MessageLine(message) and a line break to stderr.
void Note(std::string_view message);

// Flushes standard output. Throws Error "cannot write the output: REASON"
// when any write to it failed (a full disk, a closed descriptor), so that a
// command whose result was lost does not report success.
void FinishOutput();

}  // namespace whatsnew
