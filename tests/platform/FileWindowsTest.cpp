// Whole-file reads on Windows: paths are UTF-8 and reach the system through
// the wide-character API, and the failures carry the same errno numbers as on
// POSIX systems (FileTest.cpp is the POSIX counterpart, with its FIFOs).
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "zelmcore/File.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// In C++20 u8string() returns char8_t text, so the bytes are copied unchanged into a plain
// std::string.
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The char8_t string makes fs::path decode the bytes as UTF-8. A plain std::string would be
// decoded with the system's narrow code page on Windows, and "caf\xC3\xA9.csv" could name another
// file.
fs::path FromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

class FileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID and the test name keep tests that run at the same time in separate processes
    // out of each other's folder.
    folder_ = fs::temp_directory_path() /
              ("zelm-file-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Write(const std::string& utf8Name, const std::string& bytes) {
    const fs::path path = folder_ / FromUtf8(utf8Name);
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before a test reads it. Binary mode keeps "\r\n" from being written as "\r\r\n".
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static zelm::Future<zelm::RecycledMemory> Read(const std::string& utf8Path) {
    const zelm::Future<zelm::RecycledMemory> read = zelm::ReadFileToRecycledMemory(
        zelm::File(zelmtest::U16(utf8Path), zelm::kStorageTypeLocal));
    // EXPECT does not stop the helper, so after 30 seconds the future is returned even if it is
    // still pending.
    EXPECT_TRUE(
        zelm::WaitForUntypedUntil(read, steady_clock::now() + std::chrono::seconds(30), true))
        << "the read did not end";
    return read;
  }

  static std::int64_t ResultOf(const std::string& utf8Path) {
    const auto read = Read(utf8Path);
    // The 1 stands for a read that never ended. It cannot equal an expected result, since those
    // are negated errno numbers.
    return read.IsReady() ? zelm::ExtractResultFromException(read.GetError()) : 1;
  }

  fs::path folder_;
};

TEST_F(FileReadTest, NonAsciiNamesLoad) {
  // The names take different routes to UTF-16: \xC3\xA9 becomes one unit, while the four bytes
  // \xF0\x9F\x8E\x89 become a surrogate pair.
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"Latin accent", "caf\xC3\xA9.csv"},
      {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC.csv"},
      {"outside the BMP", "\xF0\x9F\x8E\x89 notes.csv"},
      {"blanks and quotes", "my whats new.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = "a,b\r\n\xC3\xA9\0x" + std::string(c.name);
    const auto read = Read(Utf8(Write(c.file, bytes)));
    ASSERT_TRUE(read.IsReady());
    ASSERT_EQ(read.GetError(), nullptr);
    EXPECT_EQ(std::string(read.Get().begin(), read.Get().end()), bytes);
  }
}

TEST_F(FileReadTest, ReadsEveryByte) {
  // 307203 bytes; the different ending shows up a read that loses or misplaces the last chunk.
  const std::string large = std::string(300 * 1024, 'z') + "end";
  const auto read = Read(Utf8(Write("large.csv", large)));
  ASSERT_EQ(read.GetError(), nullptr);
  // Compared inside EXPECT_TRUE so that a failure does not print both large strings.
  EXPECT_TRUE(std::string(read.Get().begin(), read.Get().end()) == large);
}

TEST_F(FileReadTest, FailsWithTheNegatedErrno) {
  Write("plain", "x");
  struct Case {
    const char* name;
    std::string path;
    std::int64_t result;
  } cases[] = {
      {"missing file", Utf8(folder_ / "missing.csv"), -ENOENT},
      {"missing folder on the way", Utf8(folder_ / "nowhere" / "x.csv"), -ENOENT},
      {"folder", Utf8(folder_), -EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResultOf(c.path), c.result);
  }
}

// A named pipe is refused at once, as a FIFO is on POSIX systems, even while
// its server waits for a client.
TEST_F(FileReadTest, NamedPipeIsRefused) {
  // Pipe names are shared by the whole system, so the process ID keeps parallel runs apart.
  const std::wstring name =
      L"\\\\.\\pipe\\zelm-file-test-" + std::to_wstring(::GetCurrentProcessId());
  // The pipe exists only while a handle to it is open, so the server handle stays open until the
  // read has ended.
  const HANDLE server = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1,
                                           4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ResultOf("\\\\.\\pipe\\zelm-file-test-" + std::to_string(::GetCurrentProcessId())),
            -EAGAIN);
  ::CloseHandle(server);
}

TEST_F(FileReadTest, PathWithNulIsRefused) {
  // The file "a" exists, so a path cut off at the NUL would open it and succeed instead of giving
  // -EINVAL.
  Write("a", "x");
  zelm::UTF16String path = zelmtest::U16(Utf8(folder_ / "a"));
  // Appended as a single character, because a literal such as u"\0b" would end at its NUL and add
  // nothing.
  path += u'\0';
  path += u"b";
  const auto read = zelm::ReadFileToRecycledMemory(zelm::File(path, zelm::kStorageTypeLocal));
  ASSERT_TRUE(
      zelm::WaitForUntypedUntil(read, steady_clock::now() + std::chrono::seconds(30), true));
  EXPECT_EQ(zelm::ExtractResultFromException(read.GetError()), -EINVAL);
}

TEST(File, FullPathIsTheAbsolutePathAsGiven) {
  // Relative cases are expected under the working folder: with C:\work, "dir\x.csv" gives
  // C:\work\dir\x.csv. None of these files is created by the test.
  const fs::path cwd = fs::current_path();
  struct Case {
    const char* name;
    std::string path;
    std::string expected;
  } cases[] = {
      {"relative", "dir\\x.csv", Utf8(cwd / "dir\\x.csv")},
      {"absolute", "C:\\x y.csv", "C:\\x y.csv"},
      {"non-ASCII", "caf\xC3\xA9.csv", Utf8(cwd / FromUtf8("caf\xC3\xA9.csv"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const zelm::File file(zelmtest::U16(c.path), zelm::kStorageTypeLocal);
    EXPECT_EQ(zelmtest::ToStd(file.FullPath()), c.expected);
  }
}

}  // namespace
