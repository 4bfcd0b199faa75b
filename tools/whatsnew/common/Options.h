// The options that several commands share, each declared here once with its
// checks, and the choice options: a value named from one table of names and
// values. A command adds what it takes; the help texts that differ by
// command are the command's.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace whatsnew {

// The names a choice option takes and the value each stands for, in the
// order that its help and its messages list them.
template <typename T>
using Choices = std::vector<std::pair<std::string, T>>;

// "text, ansi, html, json": the names of the choices for a message.
template <typename T>
std::string ChoiceNames(const Choices<T>& choices, const std::string& separator = ", ") {
  std::string out;
  for (const auto& choice : choices) out += (out.empty() ? "" : separator) + choice.first;
  return out;
}

// The check of a choice option, which also converts a name to its value
// (CLI11's CheckedTransformer): only the names are taken, and anything else
// is refused with "'pdf' is not one of text, ansi, html, json". The help
// shows the names as {text,ansi,html,json}.
template <typename T>
CLI::Validator ChoiceOf(const Choices<T>& choices) {
  // CheckedTransformer alone would also take a value's own text (such as
  // "2" for an enumerator): the names are checked first.
  auto transform = std::make_shared<CLI::CheckedTransformer>(choices);
  return CLI::Validator(
      [choices, transform](std::string& input) -> std::string {
        for (const auto& choice : choices) {
          if (choice.first == input) return (*transform)(input);
        }
        return "'" + input + "' is not one of " + ChoiceNames(choices);
      },
      "{" + ChoiceNames(choices, ",") + "}");
}

// A choice option NAME WHEN, such as --color: the value is set from the
// table once the command line parses.
template <typename T>
CLI::Option* AddChoiceOption(CLI::App& command, const std::string& name, T& value,
                             const Choices<T>& choices, const std::string& help,
                             const std::string& typeName) {
  return command.add_option(name, value, help)->type_name(typeName)->transform(ChoiceOf(choices));
}

// --format FORMAT.
template <typename T>
CLI::Option* AddFormatOption(CLI::App& command, T& format, const Choices<T>& choices,
                             const std::string& help) {
  return AddChoiceOption(command, "--format", format, choices, help, "FORMAT");
}

// A check that a file name is not empty: "needs a file name".
CLI::Validator FileName();

// FILE, required: the What's New file; - is standard input where the help
// says so.
CLI::Option* AddFileArgument(CLI::App& command, std::string& file, const std::string& help);

// --state STORE.sqlite: the persisted store of a command that loads one
// file as a host.
CLI::Option* AddStateOption(CLI::App& command, std::optional<std::string>& state);

// --read-only: the --state store is read and never written.
CLI::Option* AddReadOnlyOption(CLI::App& command, bool& readOnly);

// --host PROFILE.json, once, or repeatable for commands that take several
// hosts: the host profiles, each a file name.
CLI::Option* AddHostOption(CLI::App& command, std::optional<std::string>& profile,
                           const std::string& help);
CLI::Option* AddHostOption(CLI::App& command, std::vector<std::string>& profiles,
                           const std::string& help);

// --client-version VERSION and --platform NAME, which replace the client
// values of every host profile the command reads (CommandLineClient in
// Profile.h): a preview of an upgrade or of another platform without a
// second profile.
void AddClientOptions(CLI::App& command);

// --max-file-size BYTES: the most bytes a FILE argument may hold (ReadLimit
// in Files.h), for every command.
CLI::Option* AddReadLimitOption(CLI::App& command);

}  // namespace whatsnew
