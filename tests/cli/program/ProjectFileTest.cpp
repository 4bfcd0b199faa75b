// The project file as the program reads it (--config FILE here; where it is
// found without one is tested in common/): its options reach the commands,
// paths are taken from the file's folder, the command line wins, and a file
// that cannot be used stops the program with FILE:LINE: and status 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "WhatsnewTest.h"

namespace {

namespace fs = std::filesystem;
using zelmtest::Example;
using ProjectFileTest = zelmtest::WhatsnewTest;

// Each case writes its text as project/whatsnew.toml, passes that path with --config, and checks
// the exit status and a fragment of stdout. The lint cases build on each other: with section-case
// disabled only warnings are left, so the status drops from 1 to 0, and werror = true brings it
// back to 1. A --disable on the command line replaces the file's list and does not add to it, so
// --disable salience makes section-case an error again.
TEST_F(ProjectFileTest, OptionsOfTheFileReachTheCommandsAndTheCommandLineWins) {
  // The example file has one error (section-case) and warnings.
  const std::string csv = Example("WhatsNew.csv");
  // The profile is copied next to the project file so that host = "profiles/external.json"
  // resolves from that file's folder. The folders have to exist first, since copy_file does not
  // create them.
  fs::create_directories(folder_ / "project" / "profiles");
  fs::copy_file(Example("profiles/external.json"), folder_ / "project/profiles/external.json");
  const auto config = [this](const std::string& text) {
    return Write("project/whatsnew.toml", text).string();
  };
  // An empty fragment is found in every output, so the case with max-file-size = 10 checks the
  // status alone. An empty file text is still written and passed, which makes the first case one
  // of a project file that sets nothing. No missing.json is created here, so that host would fail
  // if the [publish] table did not win over it.
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> args;
    int status;
    std::string fragment;  // in stdout
  } cases[] = {
      {"no file: the error fails", "", {"lint", csv}, 1, "[section-case]"},
      {"disabled rule", "[lint]\ndisable = [\"section-case\"]\n", {"lint", csv}, 0, "warning"},
      {"werror from the file",
       "[lint]\ndisable = [\"section-case\"]\nwerror = true\n",
       {"lint", csv},
       1,
       "warning"},
      {"the command line's --disable wins",
       "[lint]\ndisable = [\"section-case\"]\n",
       {"lint", csv, "--disable", "salience"},
       1,
       "[section-case]"},
      {"host relative to the file, top level",
       "host = \"profiles/external.json\"\n",
       {"publish", csv},
       0,
       "Smart auto-tagging"},
      {"a table's key wins over the top level",
       "host = \"missing.json\"\n[publish]\nhost = \"profiles/external.json\"\n",
       {"publish", csv},
       0,
       "Smart auto-tagging"},
      {"a limit at the top level, for every command",
       "max-file-size = 10\n",
       {"render", csv},
       2,
       ""},
      {"the limit overridden on the command line",
       "max-file-size = 10\n",
       {"render", csv, "--max-file-size", "100000000"},
       0,
       "Miscellaneous"},
      {"format, overridden on the command line",
       "[render]\nformat = \"json\"\n",
       {"render", csv, "--format", "text"},
       0,
       "Miscellaneous"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--config", config(c.file)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const zelmtest::Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_NE(outcome.out.find(c.fragment), std::string::npos) << outcome.out;
    // The case is picked by the start of its name: renaming "format, overridden on the command
    // line" would silently drop this check. JSON output would open with a brace.
    if (std::string(c.name).rfind("format", 0) == 0) {
      EXPECT_NE(outcome.out.substr(0, 1), "{");
    }
  }
}

// Every case runs lint, even where the mistake is in [render] or in a top-level option, so the
// whole file has to be checked and not just the part the command uses.
TEST_F(ProjectFileTest, AFileThatCannotBeUsedIsRefusedWithItsLine) {
  // Each message starts with the line number, counted from 1 with blank lines included:
  // "\n\nfrobnicate = 1\n" fails at 3. In a list spread over lines the number is that of the
  // element, so "xml" below format = [ gives 3, not 2. A message that ends in a line feed also
  // pins that nothing follows it, such as a suggestion after "no command frob".
  struct Case {
    const char* name;
    std::string file;
    std::string message;  // after "PATH:"
  } cases[] = {
      {"bad TOML", "[lint\nwerror = true\n", "1: "},
      {"no such command", "[lnit]\nwerror = true\n", "1: no command lnit; did you mean lint?\n"},
      {"no command near it", "[frob]\nwerror = true\n", "1: no command frob\n"},
      {"no such option", "[lint]\nwerror = true\nwerorr = true\n",
       "3: lint has no option --werorr; did you mean --werror?\n"},
      {"no command has it", "\n\nfrobnicate = 1\n", "3: no command has the option --frobnicate\n"},
      {"no command has it, one has a near miss", "max-fle-size = 1\n",
       "1: no command has the option --max-fle-size; did you mean --max-file-size?\n"},
      {"flag given a number", "[lint]\nwerror = 1\n", "2: --werror takes true or false"},
      {"path given a number", "[render]\nhost = 3\n", "2: --host takes a path"},
      {"one value given several", "[lint]\nformat = [\"text\", \"json\"]\n",
       "2: lint takes one --format"},
      {"choice not among the names", "[lint]\nwerror = true\nformat = \"xml\"\n",
       "3: --format: 'xml' is not one of text, json"},
      {"choice of every command at the top level", "\nfail-on = \"sometimes\"\n",
       "2: --fail-on: 'sometimes' is not one of"},
      {"choice in a list", "[lint]\nformat = [\n  \"xml\",\n]\n",
       "3: --format: 'xml' is not one of"},
      {"number that is not positive", "[lint]\nmax-file-size = 0\n",
       "2: --max-file-size: expected a whole number of bytes from 1 up, not '0'"},
      {"fraction given as a text", "\nmax-file-size = \"1.5\"\n",
       "2: --max-file-size: expected a whole number of bytes from 1 up, not '1.5'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("whatsnew.toml", c.file).string();
    zelmtest::ExpectRefused(Run({"--config", path, "lint", Example("WhatsNew.csv")}),
                            path + ":" + c.message);
  }
}

}  // namespace
