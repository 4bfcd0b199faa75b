// What the tests that run the whatsnew program as a process share.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace zelmtest {

// How a run of the program ended and what it wrote.
struct Outcome {
  int status = -1;  // the exit status, -1 when it did not exit normally
  std::string out;
  std::string err;
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where the program's standard output goes and what its environment adds.
struct Launch {
  std::optional<std::string> out;   // a file to write to, not read back; the test's own by default
  bool closedOut = false;           // no standard output at all
  bool terminal = false;            // a pseudo-terminal, read back into Outcome::out
  std::vector<std::string> env;     // NAME=VALUE, over the test's environment less these two
  std::string input = "/dev/null";  // standard input
};

inline Launch ReadingFrom(const std::string& file) {
  Launch launch;
  launch.input = file;
  return launch;
}

inline Launch WritingTo(const std::string& file) {
  Launch launch;
  launch.out = file;
  return launch;
}

inline Launch WithoutOutput() {
  Launch launch;
  launch.closedOut = true;
  return launch;
}

inline Launch OnATerminal(const std::vector<std::string>& env) {
  Launch launch;
  launch.terminal = true;
  launch.env = env;
  return launch;
}

// A test with a folder of its own, <tmp>/zelm-AREA-PID-TEST, removed after
// it, that runs the program (WHATSNEW_BINARY of the test's build) as a
// process: started without a shell, so that paths pass as they are.
class ProgramTest : public ::testing::Test {
 protected:
  explicit ProgramTest(std::string area) : area_(std::move(area)) {}

  void SetUp() override;
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Runs the program with the arguments, stdin from launch.input.
  Outcome Run(const std::vector<std::string>& args, const Launch& launch = {});

  std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path folder_;

 private:
  std::string area_;
};

}  // namespace zelmtest
