// The program's fixed texts, each pinned once in a file of
// tests/fixtures/cli/texts/: a deliberate change of a text updates its file,
// and every file is written anew from the program of this build with
//
//   ZELM_UPDATE_TEXTS=1 build/dev/tests/cli_whatsnew_program_test --gtest_filter='ProgramTexts*'
//
// (review the difference with git diff before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CliSupport.h"

namespace {

using zelmtest::Outcome;

const std::string kFixtures = ZELM_FIXTURES_DIR;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The part of the output a text is, with the fixtures' folder written as
// FIXTURES so that the file does not depend on the checkout.
using Part = std::function<std::string(const std::string&)>;

std::string Whole(const std::string& out) { return out; }

Part FirstLines(std::size_t count) {
  return [count](const std::string& out) {
    std::vector<std::string> lines = LinesOf(out);
    lines.resize(std::min(lines.size(), count));
    return Joined(lines);
  };
}

Part LinesStartingWith(std::string prefix) {
  return [prefix](const std::string& out) {
    std::vector<std::string> kept;
    for (const std::string& line : LinesOf(out)) {
      if (line.rfind(prefix, 0) == 0) kept.push_back(line);
    }
    return Joined(kept);
  };
}

std::string WithoutFixturesFolder(std::string text) {
  for (std::size_t at = text.find(kFixtures); at != std::string::npos;
       at = text.find(kFixtures, at)) {
    text.replace(at, kFixtures.size(), "FIXTURES");
  }
  return text;
}

class ProgramTexts : public zelmtest::ProgramTest {
 protected:
  ProgramTexts() : ProgramTest("texts") {}
};

TEST_F(ProgramTexts, EveryFixedTextIsItsPinnedFile) {
  const struct Case {
    const char* file;  // in tests/fixtures/cli/texts/
    std::vector<std::string> args;
    int status;
    Part part;
  } cases[] = {
      // The description, the usage and a line per command, in the table's order.
      {"help.txt", {"--help"}, 0, Whole},
      {"console-usage.txt", {"console", "--help"}, 0, LinesStartingWith("Usage:")},
      {"console-listing.txt", {"console"}, 0, Whole},
      {"lint-list-rules.txt", {"lint", "--list-rules"}, 0, Whole},
      {"publish-title.txt",
       {"publish", kFixtures + "/cli/WhatsNew.csv", "--host", kFixtures + "/cli/user.json",
        "--format", "markdown"},
       0,
       FirstLines(1)},
      // The finding of a UTF-16 file has a line and no column.
      {"lint-utf16.txt",
       {"lint", kFixtures + "/lint/utf16-bom.csv", kFixtures + "/lint/utf16be.csv"},
       1,
       Whole},
  };
  const bool update = std::getenv("ZELM_UPDATE_TEXTS") != nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::string text = WithoutFixturesFolder(c.part(outcome.out));
    EXPECT_NE(text, "") << "nothing of the output was taken";
    const std::filesystem::path pinned = kFixtures + "/cli/texts/" + c.file;
    if (update) {
      std::ofstream(pinned, std::ios::binary) << text;
      continue;
    }
    EXPECT_EQ(text, zelmtest::ReadAll(pinned))
        << "the text differs from " << pinned.string()
        << "; after a deliberate change write it anew with ZELM_UPDATE_TEXTS=1";
  }
}

}  // namespace
