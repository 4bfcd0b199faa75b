// What the tests that run the whatsnew program as a process share.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace zelmtest
