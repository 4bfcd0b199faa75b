#include "common/Usage.h"

#include <algorithm>
#include <iostream>
#include <regex>
#include <sstream>

#include "common/Error.h"
#include "common/Output.h"

namespace whatsnew {
namespace {

std::string Join(const std::vector<std::string>& words, const std::string& separator) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : separator) + word;
  return out;
}

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::vector<std::string> CommandNames(CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    names.push_back(command->get_name());
  }
  return names;
}

// "a, b or c".
std::string Alternatives(const std::vector<std::string>& names) {
  if (names.size() < 2) return Join(names, "");
  const std::vector<std::string> head(names.begin(), names.end() - 1);
  return Join(head, ", ") + " or " + names.back();
}

// The option of the command that the word names ("--name" or "--name=..."),
// or nullptr.
CLI::Option* NamedOption(CLI::App& command, const std::string& word) {
  if (word.size() < 2 || word[0] != '-') return nullptr;
  return command.get_option_no_throw(word.substr(0, word.find('=')));
}

bool TakesValue(const CLI::Option* option) {
  return option != nullptr && option->get_items_expected_max() > 0;
}

std::string HelpHint(const CLI::App* command) {
  return " (see whatsnew " + (command != nullptr ? command->get_name() + " " : "") + "--help)";
}

std::string UnexpectedWords(const std::vector<std::string>& words, const CLI::App* command) {
  if (words.size() == 1 && words[0].size() > 1 && words[0][0] == '-') {
    return "no option " + words[0] + HelpHint(command);
  }
  return (words.size() == 1 ? "unexpected argument " : "unexpected arguments ") + Join(words, " ") +
         HelpHint(command);
}

}  // namespace

std::optional<int> ParseCommandLine(CLI::App& app, const std::vector<std::string>& arguments) {
  const std::vector<std::string> words(arguments.begin() + (arguments.empty() ? 0 : 1),
                                       arguments.end());
  CLI::App* named = FindCommand(app, words);
  if (named != nullptr) SetCommandName(named->get_name());
  std::vector<std::string> prepared = PrepareArguments(app, words);
  std::reverse(prepared.begin(), prepared.end());  // the parser takes them last first
  try {
    app.parse(prepared);
  } catch (const CLI::Success& success) {  // --help, --version
    const int status = app.exit(success);
    FinishOutput();
    return status;
  } catch (const CLI::ParseError& error) {
    const std::vector<CLI::App*> parsed = app.get_subcommands();
    CLI::App* command = parsed.empty() ? nullptr : parsed.front();
    SetCommandName(command != nullptr ? command->get_name() : "");
    std::cerr << MessageLine(UsageMessage(error, app, command, words)) << "\n";
    return kExitBadInput;
  }
  return std::nullopt;
}

CLI::App* FindCommand(CLI::App& app, const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
      if (command->check_name(word)) return command;
    }
  }
  return nullptr;
}

std::vector<std::string> PrepareArguments(CLI::App& app, std::vector<std::string> words) {
  CLI::App* command = FindCommand(app, words);
  if (command != nullptr && command->get_prefix_command()) return words;
  std::vector<std::string> out;
  CLI::App* owner = &app;  // the program's options come before the command
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") {
      out.insert(out.end(), words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
      break;
    }
    if (owner == &app && command != nullptr && command->check_name(word)) owner = command;
    const CLI::Option* option = NamedOption(*owner, word);
    const std::size_t equals = word.find('=');
    if (TakesValue(option) && equals == word.size() - 1) {
      out.push_back(word.substr(0, equals));
      out.emplace_back();
      continue;
    }
    if (TakesValue(option) && equals == std::string::npos && i + 1 < words.size() &&
        NamedOption(*owner, words[i + 1]) != nullptr) {
      throw Error(word + " needs a value before " + words[i + 1] + " (" + word +
                  "=VALUE takes any text, an empty one too)");
    }
    out.push_back(word);
  }
  return out;
}

CLI::Validator OneOf(const std::vector<std::string>& names) {
  return CLI::Validator(
      [names](const std::string& value) -> std::string {
        if (std::find(names.begin(), names.end(), value) != names.end()) return "";
        return "'" + value + "' is not one of " + Join(names, ", ");
      },
      "{" + Join(names, ",") + "}");
}

CLI::Validator FileName() {
  return CLI::Validator(
      [](const std::string& value) -> std::string {
        return value.empty() ? "needs a file name" : "";
      },
      "");
}

std::string UsageMessage(const CLI::ParseError& error, CLI::App& app, CLI::App* command,
                         const std::vector<std::string>& words) {
  const std::string what = error.what();
  std::smatch m;
  // The parser reports a mistyped command only as a missing one.
  if (command == nullptr && !words.empty() && !words[0].empty() && words[0][0] != '-') {
    return "no command " + words[0] + HelpHint(nullptr);
  }
  if (command == nullptr && !words.empty() && NamedOption(app, words[0]) == nullptr &&
      words[0].size() > 1 && words[0][0] == '-') {
    return "no option " + words[0] + HelpHint(nullptr);
  }
  if (what == "A subcommand is required") {
    return "a subcommand is required: " + Alternatives(CommandNames(app)) + HelpHint(nullptr);
  }
  static const std::regex missingValue(R"((\S+): \d+ required \S+ missing)");
  if (std::regex_match(what, m, missingValue)) return m.str(1) + " needs a value";
  static const std::regex required(R"((.+) is required)");
  if (std::regex_match(what, m, required)) return m.str(1) + " is required" + HelpHint(command);
  static const std::regex tooMany(R"((\S+): At Most (\d+) required but received (\d+))");
  if (std::regex_match(what, m, tooMany)) {
    return m.str(1) + " is given " + m.str(3) + " times, but takes " +
           (m.str(2) == "1" ? std::string("one value") : "at most " + m.str(2) + " values");
  }
  static const std::regex unexpected(R"(The following arguments? (?:was|were) not expected: (.*))");
  if (std::regex_match(what, m, unexpected)) {
    return UnexpectedWords(SplitAtBlanks(m.str(1)), command);
  }
  static const std::regex notConverted(R"(Could not convert: (\S+) = (.*))");
  if (std::regex_match(what, m, notConverted)) {
    const CLI::Option* option = command ? NamedOption(*command, m.str(1)) : nullptr;
    if (option != nullptr && !TakesValue(option)) {
      return m.str(1) + " takes no value, not '" + m.str(2) + "'";
    }
    return m.str(1) + ": cannot use '" + m.str(2) + "'";
  }
  return what;
}

}  // namespace whatsnew
