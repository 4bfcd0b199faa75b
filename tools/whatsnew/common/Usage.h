// The command line in the program's own words: what the argument parser
// takes in a way people do not expect is settled before it parses, and what
// it reports is said again as a person would say it.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

namespace whatsnew {

// Parses the words after the program's name (system::Arguments) for the app and names the command
// for the messages (SetCommandName). --help and --version are answered here, and a command line
// that does not parse is reported as one line on stderr. Returns the exit status, or nothing when
// the command line parsed and its command is to run.
std::optional<int> ParseCommandLine(CLI::App& app, const std::vector<std::string>& arguments);

// The command that the words name (the first word that is one), or nullptr.
CLI::App* FindCommand(CLI::App& app, const std::vector<std::string>& words);

// The words after the program's name, ready for the parser:
// "--NAME=" becomes "--NAME" and an empty value, so that an option that
// takes a text can be given the empty text. The words of a command that
// passes its words on untouched (prefix_command), and all after "--", are
// left alone. Throws Error when an option that takes a value is followed by
// another option of its command, which the parser would take as the value.
std::vector<std::string> PrepareArguments(CLI::App& app, std::vector<std::string> words);

// The parser's report as a sentence for "whatsnew: COMMAND: ...": the
// command is the one that failed to parse (nullptr before one was found),
// the words those the parser was given.
std::string UsageMessage(const CLI::ParseError& error, CLI::App& app, CLI::App* command,
                         const std::vector<std::string>& words);

}  // namespace whatsnew
