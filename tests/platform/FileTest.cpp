// Asynchronous whole-file reads and their failures, on every system: paths
// are UTF-8 (on Windows they reach the system through the wide-character
// API), and a failure carries the same negated errno number everywhere. The
// system's own kinds of file have tests of their own below: FIFOs and /proc
// on POSIX systems, named pipes on Windows.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "TestSupport.h"
#include "zelmcore/File.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;
using zelmtest::PathFromUtf8;
using zelmtest::Utf8Of;

#if defined(_WIN32)
int ProcessId() { return static_cast<int>(::GetCurrentProcessId()); }
#else
int ProcessId() { return static_cast<int>(::getpid()); }
#endif

// A fresh folder per test, <tmp>/zelm-file-test-PID-TEST; the tests of this
// program may run in parallel.
class FileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zelm-file-test-" + std::to_string(ProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Write(const std::string& utf8Name, const std::string& bytes) {
    const fs::path path = folder_ / PathFromUtf8(utf8Name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Reads and waits; a read that never ends fails the test instead of hanging it.
  static zelm::Future<zelm::RecycledMemory> Read(const fs::path& path) {
    const zelm::Future<zelm::RecycledMemory> read = zelm::ReadFileToRecycledMemory(
        zelm::File(zelmtest::U16(Utf8Of(path)), zelm::kStorageTypeLocal));
    EXPECT_TRUE(
        zelm::WaitForUntypedUntil(read, steady_clock::now() + std::chrono::seconds(30), true))
        << "the read did not end";
    return read;
  }

  // Gives 1 for a read that has not ended; no negated errno is positive, so a timeout cannot pass
  // for an expected failure.
  static std::int64_t ResultOf(const fs::path& path) {
    const auto read = Read(path);
    return read.IsReady() ? zelm::ExtractResultFromException(read.GetError()) : 1;
  }

  fs::path folder_;
};

TEST_F(FileReadTest, ReadsEveryByte) {
  struct Case {
    const char* name;
    std::string file;
    std::string bytes;
  } cases[] = {
    {"empty file", "empty.csv", ""},
    {"binary bytes", "binary.csv", std::string("a\0b\xFF\xC3\r\n", 7)},
    {"larger than one read", "large.csv", std::string(300 * 1024, 'z') + "end"},
    {"blanks in the name", "my whats new.csv", "a,b\r\n\xC3\xA9"},
    {"Latin accent in the name", "caf\xC3\xA9.csv", "a,b\r\n\xC3\xA9"},
    {"CJK in the name", "\xE6\x97\xA5\xE6\x9C\xAC.csv", "a,b\r\n\xC3\xA9"},
    {"outside the BMP in the name", "\xF0\x9F\x8E\x89 notes.csv", "a,b\r\n\xC3\xA9"},
#if !defined(_WIN32)
    // Windows allows no quotation mark in a file name.
    {"blanks and quotes in the name", "my \"whats\" new.csv", "x"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = Read(Write(c.file, c.bytes));
    ASSERT_TRUE(read.IsReady());
    ASSERT_EQ(read.GetError(), nullptr);
    EXPECT_EQ(std::string(read.Get().begin(), read.Get().end()), c.bytes);
  }
}

TEST_F(FileReadTest, FailsWithTheNegatedErrno) {
#if !defined(_WIN32)
  const fs::path fifo = folder_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
#endif
  struct Case {
    const char* name;
    fs::path path;
    std::int64_t result;
  } cases[] = {
    {"missing file", folder_ / "missing.csv", -ENOENT},
    {"missing folder on the way", folder_ / "nowhere" / "x.csv", -ENOENT},
    {"folder", folder_, -EISDIR},
#if !defined(_WIN32)
    {"file used as a folder (POSIX)", Write("plain", "x") / "x.csv", -ENOTDIR},
    {"FIFO without a writer (POSIX)", fifo, -EAGAIN},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResultOf(c.path), c.result);
  }
}

TEST_F(FileReadTest, TheErrorNamesThePath) {
  const auto read = Read(folder_ / "missing.csv");
  ASSERT_NE(read.GetError(), nullptr);
  try {
    std::rethrow_exception(read.GetError());
  } catch (const zelm::zelm_exception& e) {
    EXPECT_NE(std::string(e.what()).find("missing.csv"), std::string::npos) << e.what();
  } catch (...) {
    ADD_FAILURE() << "not a zelm_exception";
  }
}

TEST_F(FileReadTest, PathWithNulIsRefused) {
  Write("a", "x");
  zelm::UTF16String path = zelmtest::U16(Utf8Of(folder_ / "a"));
  path += u'\0';
  path += u"b";
  const auto read = zelm::ReadFileToRecycledMemory(zelm::File(path, zelm::kStorageTypeLocal));
  ASSERT_TRUE(
      zelm::WaitForUntypedUntil(read, steady_clock::now() + std::chrono::seconds(30), true));
  EXPECT_EQ(zelm::ExtractResultFromException(read.GetError()), -EINVAL);
}

TEST(File, FullPathIsTheAbsolutePathAsGiven) {
  const fs::path cwd = fs::current_path();
  struct Case {
    const char* name;
    std::string path;
    std::string expected;
  } cases[] = {
#if defined(_WIN32)
    {"relative", "dir\\x.csv", Utf8Of(cwd / "dir\\x.csv")},
    {"absolute", "C:\\x y.csv", "C:\\x y.csv"},
#else
    {"relative", "dir/x.csv", Utf8Of(cwd / "dir/x.csv")},
    {"dot segments kept", "./a/../b.csv", Utf8Of(cwd / "./a/../b.csv")},
    {"absolute", "/tmp/x y.csv", "/tmp/x y.csv"},
#endif
    {"non-ASCII", "caf\xC3\xA9.csv", Utf8Of(cwd / PathFromUtf8("caf\xC3\xA9.csv"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const zelm::File file(zelmtest::U16(c.path), zelm::kStorageTypeLocal);
    EXPECT_EQ(zelmtest::ToStd(file.FullPath()), c.expected);
    EXPECT_EQ(zelmtest::ToStd(file.Path()), c.path);
  }
}

#if defined(_WIN32)

// Kinds of file that only Windows has.
using WindowsFileReadTest = FileReadTest;

// A named pipe is refused at once, as a FIFO is on POSIX systems, even while
// its server waits for a client.
TEST_F(WindowsFileReadTest, NamedPipeIsRefused) {
  const std::wstring name =
      L"\\\\.\\pipe\\zelm-file-test-" + std::to_wstring(::GetCurrentProcessId());
  const HANDLE server = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1,
                                           4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ResultOf("\\\\.\\pipe\\zelm-file-test-" + std::to_string(::GetCurrentProcessId())),
            -EAGAIN);
  ::CloseHandle(server);
}

#else

// Kinds of file that only POSIX systems have.
using PosixFileReadTest = FileReadTest;

// A file that reports a size of 0 and holds more: /proc/PID/environ of a
// child started with a large environment of known bytes. The reader must grow
// its buffer past the first chunk until the read comes back empty.
TEST_F(PosixFileReadTest, ReadsPastAReportedSizeOfZero) {
  std::vector<std::string> variables;
  std::string expected;
  for (int v = 0; v < 4; ++v) {
    std::string variable = "ZELM_FILE_TEST_" + std::to_string(v) + "=";
    for (int i = 0; i < 50000; ++i) variable += static_cast<char>('a' + (i * 7 + v) % 26);
    expected += variable;
    expected += '\0';
    variables.push_back(std::move(variable));
  }
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);

  // The child is cat between two pipes: once it echoes a byte it runs, so its
  // environment is in place; closing its input ends it.
  int input[2], output[2];
  ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  char program[] = "cat";
  char* arguments[] = {program, nullptr};
  pid_t child = 0;
  const int spawned =
      ::posix_spawnp(&child, program, &actions, nullptr, arguments, environment.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  char echo = 0;
  const bool running = spawned == 0 && ::write(input[1], "x", 1) == 1 &&
                       ::read(output[0], &echo, 1) == 1 && echo == 'x';
  const fs::path environ = fs::path("/proc") / std::to_string(child) / "environ";
  struct stat status {};
  const bool statted = running && ::stat(environ.c_str(), &status) == 0;
  const std::optional<zelm::Future<zelm::RecycledMemory> > read =
      running ? std::optional(Read(environ)) : std::nullopt;
  ::close(input[1]);
  ::close(output[0]);
  if (spawned == 0) ::waitpid(child, nullptr, 0);

  ASSERT_TRUE(running) << "cat did not start";
  ASSERT_TRUE(statted);
  ASSERT_TRUE(S_ISREG(status.st_mode));
  ASSERT_EQ(status.st_size, 0);
  ASSERT_TRUE(read->IsReady());
  ASSERT_EQ(read->GetError(), nullptr);
  const std::string bytes(read->Get().begin(), read->Get().end());
  ASSERT_EQ(bytes.size(), expected.size());
  EXPECT_TRUE(bytes == expected) << "the bytes differ";
}

TEST_F(PosixFileReadTest, FifoWithAWriterDoesNotWaitForIt) {
  const fs::path fifo = folder_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened for both directions, so that this open does not block either.
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "abc", 3), 3);
  EXPECT_EQ(ResultOf(fifo), -EAGAIN);
  ::close(writer);
}

#endif

}  // namespace
