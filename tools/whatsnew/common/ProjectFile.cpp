/*
 * Finds the project file and feeds its options to the CLI11 parser. UseProjectFile makes the path
 * found the default of --config and installs a ProjectFile as the app's config formatter, whose
 * from_config the parser calls with the opened file. from_config walks the TOML table twice, first
 * the tables of the commands and then the keys outside them, and makes ConfigItems that are each
 * addressed to one command. Item converts a value by the kind of its option, and Check runs the
 * option's validators on it, so that a refused value throws Error with its file and line.
 */
#include "common/ProjectFile.h"

// Header-only: the library's shared build is of one standard library, and
// the program is built against libc++ and for Windows as well.
#define TOML_HEADER_ONLY 1
// Must come before the include: from_config counts on toml::parse returning a table and throwing
// toml::parse_error.
#define TOML_EXCEPTIONS 1
#include <toml++/toml.h>

#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/Error.h"
#include "common/Files.h"
#include "common/Nearest.h"

namespace whatsnew {
namespace {

namespace fs = std::filesystem;

// The options whose values are paths, taken relative to the file's folder.
const std::set<std::string> kPathOptions = {"host",   "new-host", "state",         "from-state",
                                            "output", "baseline", "write-baseline"};

// Takes the options that the help shows: CLI11 hides an option whose group is empty, and one that
// is purely positional has no name to use as a key. A null option gives false, so a failed lookup
// can be passed in directly.
bool IsListed(const CLI::Option* option) {
  return option != nullptr && !option->get_group().empty() && option->nonpositional() &&
         option->get_name() != "--help" && option->get_name() != "-h,--help";
}

CLI::Option* OptionOf(CLI::App& command, const std::string& key) {
  CLI::Option* option = command.get_option_no_throw("--" + key);
  // The comparison with the help pointer also leaves out a help option of another name than those
  // IsListed knows.
  return IsListed(option) && option != command.get_help_ptr() ? option : nullptr;
}

// The keys a command takes in the file: the long names of its options,
// without their dashes.
std::vector<std::string> KeysOf(CLI::App& command) {
  std::vector<std::string> keys;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : option->get_lnames()) {
      // Goes through OptionOf, so that a hint never proposes a key that from_config would refuse.
      if (OptionOf(command, name) != nullptr) keys.push_back(name);
    }
  }
  return keys;
}

// "; did you mean werror?" for a key that is a near miss of one of the
// known, else "".
std::string Hint(const std::string& key, const std::vector<std::string>& known,
                 const std::string& prefix) {
  // The views point into known, and the index found in words is valid for known too. The prefix is
  // shown in the hint but takes no part in the comparison.
  const std::vector<std::string_view> words(known.begin(), known.end());
  const std::size_t near = NearestWord(key, words);
  return near == words.size() ? "" : "; did you mean " + prefix + known[near] + "?";
}

bool TakesSeveral(const CLI::Option* option) {
  // The first test finds an option that takes several values at once, the second one that gathers
  // the values of repeated uses.
  return option->get_items_expected_max() > 1 ||
         option->get_multi_option_policy() == CLI::MultiOptionPolicy::TakeAll;
}

class ProjectFile : public CLI::Config {
 public:
  explicit ProjectFile(CLI::App& app) : app_(app) {}

  // CLI::Config declares this pure virtual, so it has to exist; no configuration is written, and
  // the text is empty.
  std::string to_config(const CLI::App*, bool, bool, std::string) const override { return {}; }

  std::vector<CLI::ConfigItem> from_config(std::istream& input) const override {
    // The stream does not know its name, so the path is read back from the --config option; the
    // messages and the folder for relative paths need it.
    const std::string path = app_.get_config_ptr()->as<std::string>();
    const std::string text{std::istreambuf_iterator<char>(input), {}};
    toml::table table;
    try {
      table = toml::parse(text, path);
    } catch (const toml::parse_error& error) {
      throw Error(At(path, error.source().begin.line) + std::string(error.description()));
    }
    // For a bare "whatsnew.toml" the folder is empty, and folder / value is then the value itself,
    // relative to the current folder, where the file lies. For "ci/whatsnew.toml" the value
    // "out.json" becomes "ci/out.json".
    const fs::path folder = FileSystemPath(path).parent_path();
    std::vector<CLI::ConfigItem> found;
    std::set<std::pair<std::string, std::string>> given;  // command, key of a table
    // The tables come first, so that given is complete before a key outside them is handed out.
    // With host = "a" at the top and host = "b" under [lint], lint gets only "b" and the other
    // commands with --host get "a".
    for (auto&& [name, node] : table) {
      if (!node.is_table()) continue;
      const std::string command(name.str());
      CLI::App* sub = CommandOf(command);
      if (sub == nullptr) {
        throw Error(At(path, name.source().begin.line) + "no command " + command +
                    Hint(command, CommandNames(), ""));
      }
      for (auto&& [key, value] : *node.as_table()) {
        const std::string option(key.str());
        CLI::Option* target = OptionOf(*sub, option);
        if (target == nullptr) {
          throw Error(At(path, key.source().begin.line) + command + " has no option --" + option +
                      Hint(option, KeysOf(*sub), "--"));
        }
        found.push_back(
            Item(path, folder, command, option, target, value, key.source().begin.line));
        given.insert({command, option});
      }
    }
    for (auto&& [name, node] : table) {
      if (node.is_table()) continue;
      const std::string option(name.str());
      const auto line = name.source().begin.line;
      bool used = false;
      // With a filter, get_subcommands goes through all commands that are set up; without one it
      // would give only those on the command line.
      for (CLI::App* sub : app_.get_subcommands([](CLI::App*) { return true; })) {
        CLI::Option* target = OptionOf(*sub, option);
        if (target == nullptr) continue;
        // Set before the tests below, so that a key whose every use is replaced by a table's key
        // still counts as known.
        used = true;
        // A list goes to the commands that take several values only.
        const toml::array* list = node.as_array();
        // A list of exactly one element passes as a single value; an empty one goes only to
        // options that take several.
        if (list != nullptr && list->size() != 1 && !TakesSeveral(target)) continue;
        if (given.count({sub->get_name(), option}) != 0) continue;
        found.push_back(Item(path, folder, sub->get_name(), option, target, node, line));
      }
      if (!used) {
        std::vector<std::string> keys;
        for (CLI::App* sub : app_.get_subcommands([](CLI::App*) { return true; })) {
          for (std::string& key : KeysOf(*sub)) keys.push_back(std::move(key));
        }
        throw Error(At(path, line) + "no command has the option --" + option +
                    Hint(option, keys, "--"));
      }
    }
    return found;
  }

 private:
  std::vector<std::string> CommandNames() const {
    std::vector<std::string> names;
    for (CLI::App* sub : app_.get_subcommands([](CLI::App*) { return true; })) {
      names.push_back(sub->get_name());
    }
    return names;
  }

  CLI::App* CommandOf(const std::string& name) const {
    for (CLI::App* sub : app_.get_subcommands([](CLI::App*) { return true; })) {
      if (sub->get_name() == name) return sub;
    }
    // Null rather than an exception lets from_config report the unknown command with its line and
    // a hint.
    return nullptr;
  }

  static std::string At(const std::string& path, toml::source_index line) {
    return path + ":" + std::to_string(line) + ": ";
  }

  static std::string Scalar(const std::string& path, const toml::node& node,
                            const std::string& option, bool isPath, const fs::path& folder) {
    const auto line = node.source().begin.line;
    if (const auto* text = node.as_string()) {
      if (!isPath) return text->get();
      const fs::path value = FileSystemPath(text->get());
      return Utf8Path(value.is_absolute() ? value : folder / value);
    }
    if (const auto* number = node.as_integer()) {
      // The parser takes its inputs as text, so 5 becomes "5". For a path option a number falls
      // through to the error below, as a boolean, a fraction or a nested list does for every
      // option.
      if (!isPath) return std::to_string(number->get());
    }
    throw Error(At(path, line) + "--" + option + " takes " +
                (isPath ? "a path" : "a text or a number"));
  }

  // The option's own checks of a value (a choice, a file name, a positive
  // number), in the order the parser applies them, each given what the one
  // before it made of the value. Run here, a refused value is reported at
  // its line: the parser checks the file's values after the command line,
  // and would name the option alone.
  static void Check(const std::string& path, toml::source_index line, const std::string& option,
                    CLI::Option& target, std::string value) {
    for (int index = 0;; ++index) {
      CLI::Validator* validator = nullptr;
      try {
        validator = target.get_validator(index);
      } catch (const CLI::OptionNotFound&) {
        return;  // past the last
      }
      std::string problem;
      try {
        // A validator may rewrite value, which is a copy: the next validator sees the change,
        // while the ConfigItem keeps the text as the file gave it. A refusal comes as a returned
        // text or as a ValidationError, and both end in the same message.
        problem = (*validator)(value);
      } catch (const CLI::ValidationError& error) {
        problem = error.what();
      }
      if (!problem.empty()) throw Error(At(path, line) + "--" + option + ": " + problem);
    }
  }

  static CLI::ConfigItem Item(const std::string& path, const fs::path& folder,
                              const std::string& command, const std::string& option,
                              CLI::Option* target, const toml::node& node,
                              toml::source_index line) {
    CLI::ConfigItem item;
    // The parent is what sends the item to its command; without it the parser would look for the
    // option in the app itself.
    item.parents = {command};
    item.name = option;
    if (target->get_expected_min() == 0) {  // a flag
      const auto* flag = node.as_boolean();
      if (flag == nullptr) throw Error(At(path, line) + "--" + option + " takes true or false");
      item.inputs = {flag->get() ? "true" : "false"};
      return item;
    }
    const bool isPath = kPathOptions.count(option) != 0;
    if (const toml::array* list = node.as_array()) {
      // Reached for a key in a table, whose command is named outright, so a list that does not fit
      // is an error; from_config passes over such a command for a key outside the tables.
      if (list->size() != 1 && !TakesSeveral(target)) {
        throw Error(At(path, line) + command + " takes one --" + option);
      }
      for (const toml::node& element : *list) {
        item.inputs.push_back(Scalar(path, element, option, isPath, folder));
        // Each element is checked at its own line, which in a list over several lines is not that
        // of the key.
        Check(path, element.source().begin.line, option, *target, item.inputs.back());
      }
      return item;
    }
    item.inputs = {Scalar(path, node, option, isPath, folder)};
    Check(path, line, option, *target, item.inputs.back());
    return item;
  }

  CLI::App& app_;
};

}  // namespace

std::optional<fs::path> FindProjectFile(const fs::path& from) {
  std::error_code error;
  // Made absolute so that parent_path can climb to the root; a relative path would run out after
  // its own parts.
  fs::path folder = fs::absolute(from, error);
  if (error) return std::nullopt;
  while (true) {
    const fs::path candidate = folder / kProjectFileName;
    // Tested before .git, so that a file beside .git is found. From /work/app/docs with .git in
    // /work/app, the search looks in docs and app but not in /work. A file system error counts as
    // not found.
    if (fs::is_regular_file(candidate, error)) return candidate;
    // A worktree's .git is a file: either ends the project.
    if (fs::exists(folder / ".git", error) || folder == folder.parent_path()) return std::nullopt;
    // The parent of the root is the root itself, which is how the test above ends the climb.
    folder = folder.parent_path();
  }
}

void UseProjectFile(CLI::App& app) {
  std::error_code error;
  const std::optional<fs::path> found = FindProjectFile(fs::current_path(error));
  app.set_config("--config", found ? Utf8Path(*found) : std::string(),
                 "Project file (TOML) of options for the commands (default: whatsnew.toml in "
                 "the current folder or the nearest folder above it, up to the one holding .git)")
      ->type_name("FILE");
  // from_config reads the path through get_config_ptr, which the set_config call above provides.
  app.config_formatter(std::make_shared<ProjectFile>(app));
}

}  // namespace whatsnew
