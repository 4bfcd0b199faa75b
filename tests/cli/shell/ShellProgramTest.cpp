// whatsnew completion and whatsnew man, run as a process: every command and
// every option that the program's --help lists is offered by each shell's
// script, under its own command, and named in the manual page, which groff
// reads without a warning; the bash script completes as bash runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "WhatsnewTest.h"

namespace {

using ShellProgramTest = zelmtest::WhatsnewTest;

// The lines of a --help below the heading, up to the next heading.
std::vector<std::string> Section(const std::string& help, const std::string& heading) {
  std::vector<std::string> lines;
  std::istringstream in(help);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != ' ') {
      inside = line == heading;
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return lines;
}

// The spellings of the options of a --help: "--format", "-h".
std::vector<std::string> OptionsOf(const std::string& help) {
  std::vector<std::string> names;
  static const std::regex kName("(^|[ ,])(--?[A-Za-z][-A-Za-z0-9]*)");
  for (const std::string& line : Section(help, "Options:")) {
    const std::string head = line.substr(0, line.find("  ", 2));
    for (std::sregex_iterator it(head.begin(), head.end(), kName), end; it != end; ++it) {
      names.push_back((*it)[2]);
    }
  }
  return names;
}

// The text of source from the first begin on, up to the next end after it.
std::string Block(const std::string& source, const std::string& begin, const std::string& end) {
  const std::size_t from = source.find(begin);
  if (from == std::string::npos) return "";
  const std::size_t to = source.find(end, from + begin.size());
  return source.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

std::string RoffName(const std::string& name) {
  std::string escaped;
  for (const char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
  return escaped;
}

TEST_F(ShellProgramTest, ScriptsAndManualNameEveryCommandAndOption) {
  const zelmtest::Outcome help = Run({"--help"});
  ASSERT_EQ(help.status, 0) << help.err;
  std::map<std::string, std::vector<std::string>> commands;
  for (const std::string& line : Section(help.out, "Subcommands:")) {
    std::istringstream words(line);
    std::string name;
    if (!(words >> name)) continue;
    commands[name] = OptionsOf(Run({name, "--help"}).out);
  }
  ASSERT_TRUE(commands.count("lint") && commands.count("completion") && commands.count("man"));
  ASSERT_FALSE(commands.at("lint").empty());

  std::map<std::string, std::string> outputs;
  for (const char* shell : {"bash", "zsh", "fish"}) {
    const zelmtest::Outcome outcome = Run({"completion", shell});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    outputs[shell] = outcome.out;
  }
  const zelmtest::Outcome man = Run({"man"});
  ASSERT_EQ(man.status, 0) << man.err;

  for (const auto& [command, options] : commands) {
    SCOPED_TRACE(command);
    const std::string bash = Block(outputs["bash"], "\n    " + command + ")\n", ";;\n");
    const std::string zsh = Block(outputs["zsh"], "\n    " + command + ")\n", ";;\n");
    const std::string page = Block(man.out, ".SS \"whatsnew " + RoffName(command) + "\"", ".SS");
    ASSERT_FALSE(bash.empty());
    ASSERT_FALSE(zsh.empty());
    ASSERT_FALSE(page.empty());
    EXPECT_NE(outputs["zsh"].find("'" + command + ":"), std::string::npos);
    EXPECT_NE(outputs["fish"].find("__fish_use_subcommand -a " + command + " "), std::string::npos);
    for (const std::string& option : options) {
      SCOPED_TRACE(option);
      EXPECT_NE(bash.find(option), std::string::npos);
      EXPECT_TRUE(zsh.find("'" + option + "[") != std::string::npos ||
                  zsh.find("'*" + option + "[") != std::string::npos);
      const std::string fish =
          option.rfind("--", 0) == 0 ? " -l " + option.substr(2) : " -s " + option.substr(1);
      EXPECT_TRUE(std::regex_search(
          outputs["fish"],
          std::regex("__fish_seen_subcommand_from " + command + "'[^\n]*" + fish + "( |\n)")));
      EXPECT_NE(page.find("\\fB" + RoffName(option) + "\\fR"), std::string::npos);
    }
  }

  // groff reads the page without a warning.
  const auto page = Write("whatsnew.1", man.out);
  const auto warnings = folder_ / "warnings";
  const std::string groff = "groff -man -Tutf8 -ww -z " + page.string() + " 2>" + warnings.string();
  ASSERT_EQ(std::system(groff.c_str()), 0);
  EXPECT_EQ(zelmtest::ReadAll(warnings), "");
}

TEST_F(ShellProgramTest, BashCompletesCommandsOptionsAndValues) {
  const auto script = Write("whatsnew.bash", Run({"completion", "bash"}).out);
  struct Case {
    const char* name;
    const char* words;  // the command line, the last word being completed
    const char* expected;
  } cases[] = {
      {"command", "whatsnew li", "lint"},
      {"option of the command", "whatsnew lint --wer", "--werror"},
      {"value of a choice option", "whatsnew lint --format sa", "sarif"},
      {"shell of completion", "whatsnew completion fi", "fish"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.name);
    const auto out = folder_ / "reply";
    const std::string command = std::string("bash -c 'source ") + script.string() +
                                "; COMP_WORDS=(" + one.words +
                                "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _whatsnew; "
                                "printf \"%s\\n\" \"${COMPREPLY[@]}\"' >" +
                                out.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(zelmtest::ReadAll(out), std::string(one.expected) + "\n");
  }
}

TEST_F(ShellProgramTest, UnknownShellIsRefused) {
  zelmtest::ExpectRefused(Run({"completion", "tcsh"}), "tcsh");
}

}  // namespace
