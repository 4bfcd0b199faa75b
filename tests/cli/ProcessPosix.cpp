// The program's tests start it as POSIX does: posix_spawn with its standard
// streams opened as files, a pseudo-terminal or a pipe, and fork and exec
// for the durability tests, which kill what they started.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "CliSupport.h"
#include "DurabilitySupport.h"

// RunProgram does a whole run in one call: it lists the child's stream changes as spawn actions,
// starts it, feeds its input from a thread, reaps it and returns status and output. The durability
// half splits this up: StartProgram hands back a process id, StopProgram may signal it, and
// WaitForProgram reaps it and reads the two output files. The caller must pass WaitForProgram the
// same paths it gave StartProgram. UnprivilegedPrefix yields words to put before a command so that
// it runs without root's rights, and tries them out through that same pair.
extern char** environ;

namespace zelmtest {
namespace {

// The test's environment without the two names that decide colour, and the
// entries of the launch.
std::vector<std::string> Environment(const std::vector<std::string>& added) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // rfind from position 0 matches only at the start, and the equals sign ends the name:
    // TERM=xterm is dropped, TERMINFO=/x stays. A launch can still set either name, as its entries
    // are added afterwards.
    if (text.rfind("NO_COLOR=", 0) != 0 && text.rfind("TERM=", 0) != 0) env.push_back(text);
  }
  env.insert(env.end(), added.begin(), added.end());
  return env;
}

// A raw pseudo-terminal: returns its master, sets `slave`.
int OpenTerminal(int& slave) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_NE(master, -1);
  EXPECT_EQ(::grantpt(master), 0);
  EXPECT_EQ(::unlockpt(master), 0);
  slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  // Raw mode switches off output processing, so a newline reaches the master as the one byte
  // written and not as carriage return and newline.
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  return master;
}

// Everything written to the terminal until the program closed it.
std::string ReadTerminal(int master) {
  std::string text;
  char buffer[4096];
  // The loop ends on 0 and on -1 alike, because Linux reports a terminal whose last slave is
  // closed as the error EIO, not as end of file.
  for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  ::close(master);
  return text;
}

}  // namespace

int CurrentProcessId() { return static_cast<int>(::getpid()); }

Outcome RunProgram(const std::vector<std::string>& argvWords, const Launch& launch,
                   const std::filesystem::path& outFile, const std::filesystem::path& errFile) {
  const std::string out = launch.out.value_or(outFile.string());
  const std::string err = errFile.string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int feed[2] = {-1, -1};
  if (launch.feed) {
    // Close-on-exec keeps the program from inheriting the write end, which would hold its own
    // input open for good. The copy that dup2 makes as descriptor 0 loses the flag and survives
    // the exec.
    if (::pipe2(feed, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe for standard input";
    posix_spawn_file_actions_adddup2(&actions, feed[0], 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, launch.input.c_str(), O_RDONLY, 0);
  }
  int master = -1;
  int slave = -1;
  if (launch.terminal) {
    master = OpenTerminal(slave);
    posix_spawn_file_actions_adddup2(&actions, slave, 1);
  } else if (launch.closedOut) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else if (launch.outReadOnly) {
    // There is no O_CREAT here, so the file must exist. The program gets a valid descriptor 1 on
    // which each write fails.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_RDONLY, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // posix_spawn wants pointers to mutable, null-terminated words, so they point into this copy. It
  // must not change or go away before the spawn.
  std::vector<std::string> words = argvWords;
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = Environment(launch.env);
  std::vector<char*> envp;
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The test's own slave has to go before ReadTerminal runs; while it is open, the master never
  // reports the end.
  if (slave != -1) ::close(slave);
  std::thread feeder;
  if (feed[0] != -1) {
    ::close(feed[0]);
    // Feeding from a thread lets input larger than the pipe's buffer go in while this thread
    // drains the terminal. Closing the end afterwards is what gives the program its end of input.
    feeder = std::thread([end = feed[1], bytes = *launch.feed] {
      for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t wrote = ::write(end, bytes.data() + at, bytes.size() - at);
        if (wrote <= 0) break;
        at += static_cast<std::size_t>(wrote);
      }
      ::close(end);
    });
  }
  Outcome outcome;
  if (spawned != 0) {
    if (feeder.joinable()) feeder.join();
    ADD_FAILURE() << "cannot start " << argv[0];
    return outcome;
  }
  // Reading comes before waitpid, since a program that fills the terminal's buffer blocks until
  // someone reads and would never exit.
  if (master != -1) outcome.out = ReadTerminal(master);
  int status = 0;
  waitpid(child, &status, 0);
  if (feeder.joinable()) feeder.join();
  // Exit code 3 gives 3; death by a signal gives -1, which no exit code can equal.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (master == -1 && !launch.closedOut && !launch.out) outcome.out = ReadAll(out);
  outcome.err = ReadAll(err);
  return outcome;
}

}  // namespace zelmtest

namespace durabilitytest {
namespace {

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void ExecChild(char* const* argv, const char* out, const char* err) {
  const int in = ::open("/dev/null", O_RDONLY);
  const int outFd = ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int errFd = ::open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Status 126 means a stream could not be set up, 127 that execv itself failed.
  if (in < 0 || outFd < 0 || errFd < 0) ::_exit(126);
  if (::dup2(in, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) ::_exit(126);
  ::execv(argv[0], argv);
  ::_exit(127);
}

std::optional<fs::path> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  // An empty entry, as in "/bin::/usr/bin", leaves the bare name, which is looked up in the
  // current folder.
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

}  // namespace

Child StartProgram(const std::vector<std::string>& argv, const fs::path& out, const fs::path& err) {
  std::vector<std::string> words = argv;
  // The pointers are built before the fork because the child may not allocate memory between fork
  // and exec.
  std::vector<char*> pointers;
  for (auto& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) ExecChild(pointers.data(), out.c_str(), err.c_str());
  if (child < 0) ADD_FAILURE() << "cannot fork for " << argv.at(0);
  return child;
}

void StopProgram(Child child) {
  // The check matters: kill takes -1, the result of a failed fork, as every process the user may
  // signal, and 0 as the test's own process group.
  if (child > 0) ::kill(child, SIGTERM);
}

Outcome WaitForProgram(Child child, std::chrono::milliseconds deadline, const fs::path& out,
                       const fs::path& err) {
  Outcome outcome;
  if (child <= 0) return outcome;
  const auto until = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  // With WNOHANG, 0 means still running. Past the deadline the child is killed and then waited for
  // without WNOHANG, so it is reaped on that path too.
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      outcome.timedOut = true;
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.out = zelmtest::ReadAll(out);
  outcome.err = zelmtest::ReadAll(err);
  return outcome;
}

// An empty prefix means the test is not root and needs no help; nullopt means the rights cannot be
// dropped, with the reason in `why`.
std::optional<std::vector<std::string>> UnprivilegedPrefix(std::string& why) {
  if (::geteuid() != 0) return std::vector<std::string>{};
  const auto setpriv = FindOnPath("setpriv");
  if (!setpriv) {
    why = "running as root, and setpriv is not installed to drop to user nobody";
    return std::nullopt;
  }
  std::vector<std::string> prefix{setpriv->string(), "--reuid=nobody", "--regid=nogroup",
                                  "--clear-groups"};
  // nobody must be able to start the program at all: the build may lie in a
  // folder that only root can enter.
  std::vector<std::string> probe = prefix;
  probe.insert(probe.end(), {WHATSNEW_BINARY, "--help"});
  // ExecChild opens this file before setpriv changes the user, so nobody needs no rights to it.
  // The process id keeps test processes running side by side apart.
  const fs::path sink = fs::temp_directory_path() / ("zelm-probe-" + std::to_string(::getpid()));
  const Outcome outcome =
      WaitForProgram(StartProgram(probe, sink, sink), std::chrono::seconds(30), sink, sink);
  fs::remove(sink);
  if (outcome.status != 0) {
    why = "user nobody cannot run " + std::string(WHATSNEW_BINARY) + ": " + outcome.out;
    return std::nullopt;
  }
  return prefix;
}

}  // namespace durabilitytest
