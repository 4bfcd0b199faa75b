/*
 * Runs the command-line program as a child process and gathers its exit status and what it wrote.
 * SetUp makes the folder for the output files, so it has to come before Run. Run sends standard
 * output to a file, a pseudo-terminal or nowhere, and standard error to a file, then spawns the
 * child, empties the terminal if there is one, waits, and reads the files back.
 */
#include "CliSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace zelmtest {
namespace {

namespace fs = std::filesystem;

// The test's environment without the two names that decide colour, and the
// entries of the launch.
std::vector<std::string> Environment(const std::vector<std::string>& added) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // rfind with position 0 can match only at the start, so this is a test for a prefix.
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
  // Raw mode keeps the terminal from rewriting the output, such as turning a newline into CR LF.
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
  // Ends on 0 or on an error; Linux reports the closed far side as EIO.
  for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  ::close(master);
  return text;
}

}  // namespace

void ProgramTest::SetUp() {
  // Process id and test name keep tests that run at once apart.
  folder_ =
      fs::temp_directory_path() / ("zelm-" + area_ + "-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::create_directories(folder_);
}

Outcome ProgramTest::Run(const std::vector<std::string>& args, const Launch& launch) {
  const std::string out = launch.out.value_or((folder_ / "stdout").string());
  const std::string err = (folder_ / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, launch.input.c_str(), O_RDONLY, 0);
  int master = -1;
  int slave = -1;
  if (launch.terminal) {
    master = OpenTerminal(slave);
    posix_spawn_file_actions_adddup2(&actions, slave, 1);
  } else if (launch.closedOut) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> words{WHATSNEW_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into words, which must not change before the spawn.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = Environment(launch.env);
  std::vector<char*> envp;
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, WHATSNEW_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this copy stays open, the read below would never see the end.
  if (slave != -1) ::close(slave);
  Outcome outcome;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << WHATSNEW_BINARY;
    return outcome;
  }
  // Reads before waiting, as a child that fills the terminal's buffer would block and never exit.
  if (master != -1) outcome.out = ReadTerminal(master);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal gives -1.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (master == -1 && !launch.closedOut && !launch.out) outcome.out = ReadAll(out);
  outcome.err = ReadAll(err);
  return outcome;
}

}  // namespace zelmtest
