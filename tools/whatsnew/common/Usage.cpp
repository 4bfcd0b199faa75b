/*
 * Turns the program's words into a parsed CLI11 app, or into one line on stderr that tells the
 * user what went wrong. ParseCommandLine drives the rest: it finds the command, lets
 * PrepareArguments rewrite or refuse words, hands the result to the parser and passes a parse
 * error to UsageMessage. The helpers at the top look words up among an app's options and build the
 * phrases. UsageMessage gets the words as typed, not the prepared ones, and reads what the parser
 * left behind in the app, so it has to run after the failed parse.
 */
#include "common/Usage.h"

#include <algorithm>
#include <iostream>

#include "common/Error.h"
#include "common/Output.h"

namespace whatsnew {
namespace {

std::string Join(const std::vector<std::string>& words, const std::string& separator) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : separator) + word;
  return out;
}

std::vector<std::string> CommandNames(CLI::App& app) {
  std::vector<std::string> names;
  // The filter that accepts everything lists the registered subcommands; without an argument,
  // get_subcommands gives those that were parsed.
  for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    names.push_back(command->get_name());
  }
  return names;
}

// "a, b or c".
std::string Alternatives(const std::vector<std::string>& names) {
  // Also keeps the empty list away from end() - 1 and back() below, which need at least one name.
  if (names.size() < 2) return Join(names, "");
  const std::vector<std::string> head(names.begin(), names.end() - 1);
  return Join(head, ", ") + " or " + names.back();
}

// The option of the command that the word names ("--name" or "--name=..."),
// or nullptr.
CLI::Option* NamedOption(CLI::App& command, const std::string& word) {
  // A lone "-" is an argument, not an option.
  if (word.size() < 2 || word[0] != '-') return nullptr;
  // Without '=' find gives npos, and substr then takes the whole word.
  return command.get_option_no_throw(word.substr(0, word.find('=')));
}

// A flag expects no items, so its maximum is 0; nullptr is accepted so that a NamedOption result
// can be passed unchecked.
bool TakesValue(const CLI::Option* option) {
  return option != nullptr && option->get_items_expected_max() > 0;
}

std::string HelpHint(const CLI::App* command) {
  return " (see whatsnew " + (command != nullptr ? command->get_name() + " " : "") + "--help)";
}

std::string UnexpectedWords(const std::vector<std::string>& words, const CLI::App* command) {
  // One dashed word is taken for a mistyped option: "-x" gives "no option -x", while "x" or a lone
  // "-" gives "unexpected argument".
  if (words.size() == 1 && words[0].size() > 1 && words[0][0] == '-') {
    return "no option " + words[0] + HelpHint(command);
  }
  return (words.size() == 1 ? "unexpected argument " : "unexpected arguments ") + Join(words, " ") +
         HelpHint(command);
}

}  // namespace

std::optional<int> ParseCommandLine(CLI::App& app, const std::vector<std::string>& arguments) {
  // Skips the program's name; an empty list has none, and begin() + 1 would then point past its
  // end.
  const std::vector<std::string> words(arguments.begin() + (arguments.empty() ? 0 : 1),
                                       arguments.end());
  CLI::App* named = FindCommand(app, words);
  if (named != nullptr) SetCommandName(named->get_name());
  // Stands outside the try, so an Error from here goes to the caller; the command's name is set
  // before it for that message.
  std::vector<std::string> prepared = PrepareArguments(app, words);
  std::reverse(prepared.begin(), prepared.end());  // the parser takes them last first
  try {
    // CLI::Success derives from CLI::ParseError, so its handler has to come first, or --help would
    // be reported as bad input.
    app.parse(prepared);
  } catch (const CLI::Success& success) {  // --help, --version
    const int status = app.exit(success);
    FinishOutput();
    return status;
  } catch (const CLI::ParseError& error) {
    const std::vector<CLI::App*> parsed = app.get_subcommands();
    CLI::App* command = parsed.empty() ? nullptr : parsed.front();
    // The command the parser really entered replaces the one guessed from the words; with none
    // entered the name is cleared.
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
  // Decides whose options a word is looked up in: the app's up to the command's name, the
  // command's after it.
  CLI::App* owner = &app;  // the program's options come before the command
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") {
      // Copies "--" along with what follows it, since the parser needs to see the marker too.
      out.insert(out.end(), words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
      break;
    }
    if (owner == &app && command != nullptr && command->check_name(word)) owner = command;
    const CLI::Option* option = NamedOption(*owner, word);
    const std::size_t equals = word.find('=');
    // '=' is the last character: "--text=" goes out as the two words "--text" and "". "--text=a"
    // fails this test and is passed on whole.
    if (TakesValue(option) && equals == word.size() - 1) {
      out.push_back(word.substr(0, equals));
      out.emplace_back();
      continue;
    }
    // Only a next word that is a known option is refused, so a value such as "-5" still passes
    // unless the command has an option of that name. An option that ends the words is left to the
    // parser's own error.
    if (TakesValue(option) && equals == std::string::npos && i + 1 < words.size() &&
        NamedOption(*owner, words[i + 1]) != nullptr) {
      throw Error(word + " needs a value before " + words[i + 1] + " (" + word +
                  "=VALUE takes any text, an empty one too)");
    }
    out.push_back(word);
  }
  return out;
}

// The order of the checks matters: a wrong first word is named before the error's type is looked
// at, and a type whose details cannot be found falls through to the parser's text at the end.
std::string UsageMessage(const CLI::ParseError& error, CLI::App& app, CLI::App* command,
                         const std::vector<std::string>& words) {
  // The parser reports a mistyped command only as a missing one.
  if (command == nullptr && !words.empty() && !words[0].empty() && words[0][0] != '-') {
    return "no command " + words[0] + HelpHint(nullptr);
  }
  if (command == nullptr && !words.empty() && NamedOption(app, words[0]) == nullptr &&
      words[0].size() > 1 && words[0][0] == '-') {
    return "no option " + words[0] + HelpHint(nullptr);
  }
  // The app whose options and leftover words explain the error.
  CLI::App& parsed = command != nullptr ? *command : app;
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    if (command == nullptr) {
      return "a subcommand is required: " + Alternatives(CommandNames(app)) + HelpHint(nullptr);
    }
    // A word the command does not know, such as -x.csv, is what went wrong,
    // not the FILE it left missing.
    const std::vector<std::string> extras = command->remaining();
    if (!extras.empty()) return UnexpectedWords(extras, command);
    // Names the first required option or positional that got nothing, for example "FILE is
    // required".
    for (const CLI::Option* option : command->get_options()) {
      if (option->get_required() && option->count() == 0) {
        return option->get_name() + " is required" + HelpHint(command);
      }
    }
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    std::vector<std::string> extras = parsed.remaining();
    // The parser may have left the unknown words with the program instead of the command.
    if (extras.empty()) extras = app.remaining();
    if (!extras.empty()) return UnexpectedWords(extras, command);
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    // An option that takes a value and ends the words got none (one before
    // another option is refused by PrepareArguments).
    const CLI::Option* last = words.empty() ? nullptr : NamedOption(parsed, words.back());
    if (TakesValue(last) && words.back().find('=') == std::string::npos) {
      return last->get_name() + " needs a value";
    }
    for (const CLI::Option* option : parsed.get_options()) {
      const std::size_t most =
          static_cast<std::size_t>(std::max(1, option->get_items_expected_max()));
      const std::size_t given = option->results().size();
      // With a maximum of one and two results this says "is given 2 times, but takes one value".
      if (TakesValue(option) && given > most) {
        return option->get_name() + " is given " + std::to_string(given) + " times, but takes " +
               (most == 1 ? std::string("one value")
                          : "at most " + std::to_string(most) + " values");
      }
    }
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
    // Every option that takes a value takes text; what does not convert is
    // a value given to a flag.
    for (const std::string& word : words) {
      const CLI::Option* option = NamedOption(parsed, word);
      const std::size_t equals = word.find('=');
      // "--watch=maybe" is cut at the '=' and gives "--watch takes no value, not 'maybe'".
      if (option != nullptr && !TakesValue(option) && equals != std::string::npos) {
        return word.substr(0, equals) + " takes no value, not '" + word.substr(equals + 1) + "'";
      }
    }
  }
  // The program's own checks (ValidationError) and anything else: the
  // parser's text, which names the option.
  return error.what();
}

}  // namespace whatsnew
