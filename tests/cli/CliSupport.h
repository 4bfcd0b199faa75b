// What the tests that run the whatsnew program as a process share.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Process.h"

namespace zelmtest {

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

// A command line with more words after it: a case's options added to the
// command that every case runs.
inline std::vector<std::string> With(std::vector<std::string> args,
                                     const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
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
