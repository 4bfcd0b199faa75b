// Starting the whatsnew program as a process, the one part of the program's
// tests that differs by system: ProcessPosix.cpp (posix_spawn, fork, a
// pseudo-terminal) and ProcessWindows.cpp (CreateProcessW, pipes, arguments
// quoted as CommandLineToArgvW reads them, UTF-8 turned into UTF-16).
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zelmtest {

// The device that reads as empty and swallows every write.
#if defined(_WIN32)
inline constexpr const char* kNullDevice = "NUL";
#else
inline constexpr const char* kNullDevice = "/dev/null";
#endif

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
  bool outReadOnly = false;         // `out`, which exists, opened for reading: every write fails
  bool closedOut = false;           // no standard output at all
  bool terminal = false;            // a pseudo-terminal, read back into Outcome::out (POSIX)
  std::vector<std::string> env;     // NAME=VALUE, over the test's environment less these two
  std::string input = kNullDevice;  // standard input
  std::optional<std::string> feed;  // or these bytes on a pipe as standard input
};

// This process's identity, for names of scratch folders.
int CurrentProcessId();

// Runs argv (argv[0] a full path) without a shell and waits for it. Standard
// output goes to `outFile` unless the launch says otherwise, standard error
// to `errFile`; the outcome holds what the program wrote to its terminal
// (when it had one) or to `outFile` when the launch named no file of its own.
Outcome RunProgram(const std::vector<std::string>& argv, const Launch& launch,
                   const std::filesystem::path& outFile, const std::filesystem::path& errFile);

// For what a program started in the background (durabilitytest's
// StartProgram) does in its own time: asks `done` every few milliseconds
// until it holds or the deadline passes, and says whether it held. The
// deadline is generous, to pass on a loaded machine: it measures nothing.
inline bool Eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace zelmtest
