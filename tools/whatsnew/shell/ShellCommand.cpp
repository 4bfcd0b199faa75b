/*
 * Turns a CLI11 command tree into completion scripts for bash, zsh and fish and into a roff manual
 * page. FactsOf flattens a command into plain strings, and the writers work from those facts, each
 * with the quoting its output needs, so a change to what counts as an option, a value or a
 * positional is made once and reaches all of them. Only the root and its direct subcommands are
 * visited. The set-up functions print nothing themselves: they store a closure in run, and the
 * tree is read when that closure is called.
 */
#include "shell/ShellCommand.h"

#include <iostream>
#include <memory>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Options.h"

namespace whatsnew::shell {
namespace {

// One option as the scripts and the page need it: its spellings, whether it
// takes a value, the values it can take when they are a fixed set, and its help.
struct OptionFacts {
  std::vector<std::string> names;  // "--format", "-o"
  // The writers test this for emptiness to tell a flag from an option that takes a value.
  std::string value;               // the value's name, empty for a flag
  // Empty for a free value, for which the completion scripts offer file names.
  std::vector<std::string> choices;
  std::string help;
  // Read by the zsh script only, where an option is otherwise offered once.
  bool repeats = false;
};

// Describes a subcommand or the root command alike; the root's subcommands are not part of it.
struct CommandFacts {
  std::string name;
  std::string help;
  std::vector<OptionFacts> options;
  std::vector<std::string> positionals;  // their names, FILE
  std::vector<std::string> words;        // the values of a positional from a fixed set
};

// CLI11 writes a fixed set of values as "NAME:{a,b,c}" in the type name.
std::vector<std::string> ChoicesOf(const std::string& typeName) {
  std::vector<std::string> choices;
  const std::size_t open = typeName.find('{');
  // If there is no opening brace, this search starts at npos and finds nothing either, so the test
  // below covers a type name without choices. "WHEN:{auto,never}" gives "auto" and "never".
  const std::size_t close = typeName.find('}', open);
  if (open == std::string::npos || close == std::string::npos) return choices;
  std::stringstream list(typeName.substr(open + 1, close - open - 1));
  for (std::string choice; std::getline(list, choice, ',');) {
    if (!choice.empty()) choices.push_back(choice);
  }
  return choices;
}

std::string ValueName(const std::string& typeName) {
  // Without a colon, find returns npos and the whole type name is kept: "WHEN:{auto,never}" gives
  // "WHEN", "FILE" stays "FILE".
  return typeName.substr(0, typeName.find(':'));
}

CommandFacts FactsOf(const CLI::App& command) {
  CommandFacts facts;
  facts.name = command.get_name();
  facts.help = command.get_description();
  for (const CLI::Option* option : command.get_options()) {
    // An option without a group is hidden from the help: not offered either.
    if (option->get_group().empty()) continue;
    // An option that has both a positional name and a dashed one is treated as an option, since
    // its dashed names can be completed.
    if (option->get_positional() && !option->nonpositional()) {
      facts.positionals.push_back(option->get_name(true));
      for (const std::string& choice : ChoicesOf(option->get_type_name())) {
        // The choices of all positionals go into one list, so the scripts do not tell which
        // position a word belongs to.
        facts.words.push_back(choice);
      }
      continue;
    }
    OptionFacts one;
    for (const std::string& name : option->get_lnames()) one.names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) one.names.push_back("-" + name);
    // CLI11 gives a flag a type size of 0; value and choices then stay empty.
    if (option->get_type_size_max() > 0) {
      one.value = ValueName(option->get_type_name());
      one.choices = ChoicesOf(option->get_type_name());
    }
    one.help = option->get_description();
    // Either sign is enough: the option accepts several values at once, or it keeps the values of
    // all its occurrences.
    one.repeats = option->get_items_expected_max() > 1 ||
                  option->get_multi_option_policy() == CLI::MultiOptionPolicy::TakeAll;
    facts.options.push_back(std::move(one));
  }
  return facts;
}

std::vector<CommandFacts> CommandsOf(const CLI::App& app) {
  std::vector<CommandFacts> commands;
  // The filter that accepts everything is needed: without a filter, CLI11 returns only the
  // subcommands that were parsed from the command line, here completion or man itself.
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    commands.push_back(FactsOf(*command));
  }
  return commands;
}

std::string Joined(const std::vector<std::string>& words, std::string_view separator = " ") {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += separator;
    text += word;
  }
  return text;
}

// Text inside single quotes of a POSIX shell or fish.
std::string SingleQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      // A POSIX shell has no escape inside single quotes, so the quote is closed, an escaped one
      // added and the quoting reopened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else if (c == '\n') {
      quoted += ' ';
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string FishQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c == '\n' ? ' ' : c;
  }
  return quoted + "'";
}

std::string BashScript(const CLI::App& app) {
  const std::vector<CommandFacts> commands = CommandsOf(app);
  const CommandFacts root = FactsOf(app);
  std::vector<std::string> names;
  for (const CommandFacts& command : commands) names.push_back(command.name);
  std::ostringstream out;
  // The loop takes the first word before the cursor that has no leading dash as the command. While
  // that word itself is being typed, command stays empty, which selects the root's case.
  out << "# bash completion of whatsnew, written by `whatsnew completion bash`.\n"
         "_whatsnew() {\n"
         "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
         "  local command=\"\" i\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    case \"${COMP_WORDS[i]}\" in -*) ;; *) command=\"${COMP_WORDS[i]}\"; break ;; "
         "esac\n"
         "  done\n"
         "  local options=\"\" values=\"\" files=\"\"\n"
         "  case \"$command\" in\n";
  // Writes one arm of the case on $command, with a nested case on $prev that sets values or files
  // when the word before the cursor is an option awaiting its value.
  auto emit = [&out](const std::string& pattern, const CommandFacts& command,
                     const std::string& words) {
    std::vector<std::string> options;
    out << "    " << pattern << ")\n";
    for (const OptionFacts& option : command.options) {
      for (const std::string& name : option.names) options.push_back(name);
    }
    out << "      options=" << SingleQuoted(Joined(options)) << "\n";
    out << "      case \"$prev\" in\n";
    for (const OptionFacts& option : command.options) {
      // A flag gets no arm, so the word after it is completed like any other.
      if (option.value.empty()) continue;
      out << "        " << Joined(option.names, "|") << ") ";
      if (option.choices.empty()) {
        out << "files=1 ;;\n";
      } else {
        out << "values=" << SingleQuoted(Joined(option.choices)) << " ;;\n";
      }
    }
    out << "      esac\n";
    out << "      [[ -z $words ]] && words=" << SingleQuoted(words) << "\n";
    out << "      ;;\n";
  };
  for (const CommandFacts& command : commands) emit(command.name, command, Joined(command.words));
  // The pattern is a quoted empty string, which matches when no command has been typed; the words
  // offered are then the command names.
  emit("\"\"", root, Joined(names));
  // The order of the tests is the priority: an option's value comes first, then option names once
  // a dash is typed, then the fixed words, and file names when nothing else applies.
  out << "  esac\n"
         "  if [[ -n $values ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$values\" -- \"$cur\"))\n"
         "  elif [[ -n $files ]]; then\n"
         "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "  elif [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
         "  elif [[ -n $words ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
         "  else\n"
         "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "  fi\n"
         "}\n"
         "complete -o filenames -F _whatsnew whatsnew\n";
  std::string script = out.str();
  // Each case sets words for its own command only: declared once up front.
  const std::string declare = "  local options=\"\" values=\"\" files=\"\"\n";
  // The search text must match the declaration written above byte for byte; if the two differ,
  // find returns npos and replace throws std::out_of_range.
  script.replace(script.find(declare), declare.size(),
                 "  local options=\"\" values=\"\" files=\"\" words=\"\"\n");
  return script;
}

// Text inside [...] of a zsh _arguments spec, itself in single quotes.
std::string ZshHelp(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    // Brackets delimit the help and colons separate the parts of a spec, so either would end its
    // field early if left bare.
    if (c == '[' || c == ']' || c == ':' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string ZshScript(const CLI::App& app) {
  const std::vector<CommandFacts> commands = CommandsOf(app);
  std::ostringstream out;
  out << "#compdef whatsnew\n"
         "# zsh completion of whatsnew, written by `whatsnew completion zsh`.\n"
         "_whatsnew() {\n"
         "  local -a commands\n"
         "  commands=(\n";
  for (const CommandFacts& command : commands) {
    // _describe splits each entry at its first unescaped colon, so colons within the help do no
    // harm.
    out << "    " << SingleQuoted(command.name + ":" + command.help) << "\n";
  }
  out << "  )\n"
         "  if (( CURRENT == 2 )); then\n";
  {
    out << "    _arguments";
    for (const OptionFacts& option : FactsOf(app).options) {
      for (const std::string& name : option.names) {
        out << " " << SingleQuoted(name + "[" + ZshHelp(option.help) + "]");
      }
    }
    // At the second word the commands and root options are offered and the function returns.
    // Later, the shift makes words[1] the command, and CURRENT is lowered to match, so that
    // _arguments sees the command as if it were the program.
    out << "\n    _describe -t commands 'whatsnew command' commands\n"
           "    return\n"
           "  fi\n"
           "  shift words\n"
           "  (( CURRENT-- ))\n"
           "  case $words[1] in\n";
  }
  for (const CommandFacts& command : commands) {
    out << "    " << command.name << ")\n      _arguments -s";
    for (const OptionFacts& option : command.options) {
      for (const std::string& name : option.names) {
        // A leading * lets _arguments offer the option again after it was used. Each spelling gets
        // a spec of its own.
        std::string spec = (option.repeats ? "*" : "") + name + "[" + ZshHelp(option.help) + "]";
        if (!option.value.empty()) {
          // Adds the value's message and action: --color with value WHEN and choices auto and
          // never ends in :WHEN:(auto never).
          spec += ":" + ZshHelp(option.value) + ":";
          spec += option.choices.empty() ? "_files" : "(" + Joined(option.choices) + ")";
        }
        out << " \\\n        " << SingleQuoted(spec);
      }
    }
    if (!command.words.empty()) {
      // Words are gathered only from positionals, so front() has an element here.
      out << " \\\n        "
          << SingleQuoted(":" + command.positionals.front() + ":(" + Joined(command.words) + ")");
    } else if (!command.positionals.empty()) {
      out << " \\\n        '*:file:_files'";
    }
    out << "\n      ;;\n";
  }
  out << "  esac\n"
         "}\n"
         "_whatsnew \"$@\"\n";
  return out.str();
}

std::string FishScript(const CLI::App& app) {
  const std::vector<CommandFacts> commands = CommandsOf(app);
  std::vector<std::string> names;
  for (const CommandFacts& command : commands) names.push_back(command.name);
  std::ostringstream out;
  // The -f line turns file completion off for the whole program; the -F written further down turns
  // it on again where a file is expected.
  out << "# fish completion of whatsnew, written by `whatsnew completion fish`.\n"
         "complete -c whatsnew -f\n";
  auto emit = [&out](const std::string& condition, const OptionFacts& option) {
    out << "complete -c whatsnew -n " << FishQuoted(condition);
    for (const std::string& name : option.names) {
      // "--format" becomes -l format and "-o" becomes -s o, as fish wants the names without their
      // dashes.
      out << (name.rfind("--", 0) == 0 ? " -l " + name.substr(2) : " -s " + name.substr(1));
    }
    if (!option.value.empty()) {
      // With -r fish knows that the next word belongs to the option.
      out << " -r";
      out << (option.choices.empty() ? " -F" : " -a " + FishQuoted(Joined(option.choices)));
    }
    out << " -d " << FishQuoted(option.help) << "\n";
  };
  // These conditions split the command line in two: root options and command names are offered
  // until a subcommand is typed, a command's own options only after it.
  for (const OptionFacts& option : FactsOf(app).options) emit("__fish_use_subcommand", option);
  for (const CommandFacts& command : commands) {
    out << "complete -c whatsnew -n __fish_use_subcommand -a " << command.name << " -d "
        << FishQuoted(command.help) << "\n";
  }
  for (const CommandFacts& command : commands) {
    const std::string condition = "__fish_seen_subcommand_from " + command.name;
    for (const OptionFacts& option : command.options) emit(condition, option);
    if (!command.words.empty()) {
      out << "complete -c whatsnew -n " << FishQuoted(condition) << " -a "
          << FishQuoted(Joined(command.words)) << "\n";
    } else if (!command.positionals.empty()) {
      out << "complete -c whatsnew -n " << FishQuoted(condition) << " -F\n";
    }
  }
  return out.str();
}

// Text of a roff line: a backslash written as \e, a hyphen as \- (so that
// copied options keep their ASCII hyphens), and a line that would begin a
// request guarded by \&.
std::string Roff(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\\') {
      escaped += "\\e";
    } else if (c == '-') {
      escaped += "\\-";
    } else if (c == '\n') {
      escaped += ' ';
    } else {
      escaped += c;
    }
  }
  // Line feeds have become spaces by now, so only the first character can stand at the start of a
  // line. A text ".x" becomes "\&.x".
  if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\'')) escaped.insert(0, "\\&");
  return escaped;
}

std::string OptionLine(const OptionFacts& option) {
  std::string line;
  for (const std::string& name : option.names) {
    if (!line.empty()) line += ", ";
    // Bold for the names and italics for the value, so --format with value FORMAT gives
    // \fB\-\-format\fR \fIFORMAT\fR.
    line += "\\fB" + Roff(name) + "\\fR";
  }
  if (!option.value.empty()) line += " \\fI" + Roff(option.value) + "\\fR";
  return line;
}

void ManOptions(std::ostringstream& out, const std::vector<OptionFacts>& options) {
  for (const OptionFacts& option : options) {
    // .TP takes the next line as the tag and what follows as the indented body, so the option line
    // must stay a single line.
    out << ".TP\n" << OptionLine(option) << "\n" << Roff(option.help);
    if (!option.choices.empty()) out << " (" << Roff(Joined(option.choices, ", ")) << ")";
    out << "\n";
  }
}

}  // namespace

std::string CompletionScript(const CLI::App& app, Shell shell) {
  switch (shell) {
    case Shell::kBash:
      return BashScript(app);
    case Shell::kZsh:
      return ZshScript(app);
    case Shell::kFish:
      return FishScript(app);
  }
  // Reached only for a value outside the enumerators, and gives an empty script.
  return {};
}

std::string ManPage(const CLI::App& app) {
  const std::vector<CommandFacts> commands = CommandsOf(app);
  std::ostringstream out;
  // WHATSNEW_VERSION is joined to its neighbours as adjacent literals, so it has to be a macro for
  // a string literal.
  out << ".TH WHATSNEW 1 \"\" \"whatsnew " WHATSNEW_VERSION "\" \"User Commands\"\n"
      << ".SH NAME\nwhatsnew \\- " << Roff(app.get_description()) << "\n"
      << ".SH SYNOPSIS\n";
  for (const CommandFacts& command : commands) {
    out << ".B whatsnew " << Roff(command.name) << "\n";
    out << "[\\fIOPTIONS\\fR]";
    for (const std::string& positional : command.positionals)
      out << " \\fI" << Roff(positional) << "\\fR";
    // Without .br roff would fill the synopsis lines of the commands into one paragraph.
    out << "\n.br\n";
  }
  out << ".SH OPTIONS\n";
  ManOptions(out, FactsOf(app).options);
  out << ".SH COMMANDS\n";
  for (const CommandFacts& command : commands) {
    // The quotes make the heading one argument of .SS although it contains a space.
    out << ".SS \"whatsnew " << Roff(command.name) << "\"\n" << Roff(command.help) << "\n";
    if (!command.positionals.empty()) {
      out << ".PP\nArguments: ";
      for (std::size_t i = 0; i < command.positionals.size(); ++i) {
        out << (i ? ", " : "") << "\\fI" << Roff(command.positionals[i]) << "\\fR";
      }
      out << "\n";
    }
    ManOptions(out, command.options);
  }
  // This part is fixed text, not taken from the command tree: a change to the exit statuses or the
  // manual's paths has to be made here by hand.
  out << ".SH EXIT STATUS\n"
         "0 done; 1 the file has problems (lint) or an edit changes identities (diff); "
         "2 bad usage, unreadable input or output that could not be written.\n"
         ".SH SEE ALSO\n"
         "The manual docs/whatsnew.md and the rules of lint, docs/lint\\-rules.md.\n";
  return out.str();
}

void SetUpCompletionCommand(CLI::App& command, Run& run) {
  command.description("Print the shell completion script of bash, zsh or fish");
  // CLI11 writes the parsed value through this reference after the function has returned, so the
  // variable lives on the heap and the closures share its ownership.
  auto shell = std::make_shared<Shell>(Shell::kBash);
  static const Choices<Shell> kShells = {
      {"bash", Shell::kBash}, {"zsh", Shell::kZsh}, {"fish", Shell::kFish}};
  command.add_option("SHELL", *shell, "The shell: " + ChoiceNames(kShells))
      ->required()
      ->type_name("SHELL")
      ->transform(ChoiceOf(kShells));
  // The command must already hang under the root, whose tree is printed. Commands added to the
  // root later are included too, since app is read only when run is called; app has to live until
  // then.
  const CLI::App* app = command.get_parent();
  // The callback fires during parsing and only chooses the work. It holds run by reference, so run
  // must outlive the parse.
  command.callback([&run, shell, app] {
    run = [shell, app] {
      std::cout << CompletionScript(*app, *shell) << std::flush;
      return 0;
    };
  });
}

void SetUpManCommand(CLI::App& command, Run& run) {
  command.description("Print the manual page whatsnew(1) in roff (man -l -)");
  const CLI::App* app = command.get_parent();
  command.callback([&run, app] {
    run = [app] {
      std::cout << ManPage(*app) << std::flush;
      return 0;
    };
  });
}

}  // namespace whatsnew::shell
