// Helpers of the durability tests: the whatsnew program started and killed
// as a process, run as an unprivileged user, and a store file read back with
// SQLite's own checks.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Process.h"
#include "TestSupport.h"

namespace durabilitytest {

namespace fs = std::filesystem;

using zelmtest::kAllVersionsKey;
using zelmtest::kLastVersionKey;
using zelmtest::kSeenItemsKey;
// The order in which a display writes them.
inline const std::vector<std::string> kKeysInWriteOrder = {kSeenItemsKey, kLastVersionKey,
                                                           kAllVersionsKey};

// What a finished program did.
struct Outcome {
  int status = -1;        // exit status; -1 when it did not exit by itself
  int signal = 0;         // the signal that ended it, if any
  bool timedOut = false;  // still running at the deadline, then killed
  std::string out;
  std::string err;
};

// A started program: its process id on POSIX systems, its process handle on
// Windows (ProcessPosix.cpp, ProcessWindows.cpp).
#if defined(_WIN32)
using Child = void*;
#else
using Child = int;
#endif

// Starts argv[0] (a full path) with fork and exec (CreateProcessW on
// Windows); stdin is the null device, stdout and stderr go to the files,
// created or emptied.
Child StartProgram(const std::vector<std::string>& argv, const fs::path& out, const fs::path& err);

// Asks the child to stop: SIGTERM on POSIX systems. On Windows, where a
// console's Ctrl-C reaches only the processes of the sender's console, it is
// ended with TerminateProcess (status 1); WaitForProgram then collects it.
void StopProgram(Child child);

// Waits for the child; one that is still running at the deadline is killed
// and reported as timed out.
Outcome WaitForProgram(Child child, std::chrono::milliseconds deadline, const fs::path& out,
                       const fs::path& err);

// The words to put before a command so that it runs as an unprivileged
// user: none when this process is not root, setpriv to user nobody when it
// is. Empty, with the reason in `why`, when that cannot be arranged.
std::optional<std::vector<std::string>> UnprivilegedPrefix(std::string& why);

// A store file as SQLite sees it once the program is gone. Opening it rolls
// back a journal that a killed writer left behind, as the next program would.
struct StoreContents {
  bool exists = false;
  std::string integrity;  // the rows of PRAGMA integrity_check, "ok" when sound
  bool hasTable = false;  // the table kv exists
  std::map<std::string, std::string> entries;

  // The value of the key, "" when it has none.
  std::string Value(const std::string& key) const {
    const auto found = entries.find(key);
    return found == entries.end() ? std::string() : found->second;
  }
};
StoreContents ReadStore(const fs::path& path);

// "" when the text is identities in their 36-character text form separated
// by single blanks; otherwise what is wrong with it.
std::string IdentityListProblem(const std::string& text);

// "" when the two lists hold the same elements, each as often, in any
// order; otherwise how many are missing and how many too many, with one of
// each.
std::string ListDifference(const std::string& list, const std::string& expected);

// A What's New file of the given number of change rows, each shown and seen
// by a display, so that the seen list grows with it.
std::string ManyRowsFile(int rows);

// A folder of its own for every test, readable by every user.
class DurabilityTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  fs::path Path(const std::string& name) const { return folder_ / name; }
  fs::path Write(const std::string& name, const std::string& bytes) const;
  // Runs the whatsnew program with the arguments, after `prefix`.
  Outcome Run(const std::vector<std::string>& args, const std::vector<std::string>& prefix = {},
              std::chrono::milliseconds deadline = std::chrono::seconds(60)) const;

  fs::path folder_;
};

// One line on stderr holding the fragment, nothing on stdout, status 2.
void ExpectRefused(const Outcome& outcome, const std::string& fragment);

}  // namespace durabilitytest
