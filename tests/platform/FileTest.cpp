// Asynchronous whole-file reads and their failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A fresh folder per test; the tests of this program may run in parallel.
class FileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zelm-file-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Reads and waits; a read that never ends fails the test instead of hanging it.
  static zelm::Future<zelm::RecycledMemory> Read(const fs::path& path) {
    const zelm::Future<zelm::RecycledMemory> read = zelm::ReadFileToRecycledMemory(
        zelm::File(zelmtest::U16(path.string()), zelm::kStorageTypeLocal));
    EXPECT_TRUE(
        zelm::WaitForUntypedUntil(read, steady_clock::now() + std::chrono::seconds(30), true))
        << "the read did not end";
    return read;
  }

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
      {"blanks and quotes in the name", "my \"whats\" new.csv", "x"},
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
  const fs::path fifo = folder_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    fs::path path;
    std::int64_t result;
  } cases[] = {
      {"missing file", folder_ / "missing.csv", -ENOENT},
      {"missing folder on the way", folder_ / "nowhere" / "x.csv", -ENOENT},
      {"folder", folder_, -EISDIR},
      {"file used as a folder", Write("plain", "x") / "x.csv", -ENOTDIR},
      {"FIFO without a writer", fifo, -EAGAIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResultOf(c.path), c.result);
  }
}

TEST_F(FileReadTest, FifoWithAWriterDoesNotWaitForIt) {
  const fs::path fifo = folder_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened for both directions, so that this open does not block either.
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "abc", 3), 3);
  EXPECT_EQ(ResultOf(fifo), -EAGAIN);
  ::close(writer);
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
  zelm::UTF16String path = zelmtest::U16((folder_ / "a").string());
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
      {"relative", "dir/x.csv", (cwd / "dir/x.csv").string()},
      {"dot segments kept", "./a/../b.csv", (cwd / "./a/../b.csv").string()},
      {"absolute", "/tmp/x y.csv", "/tmp/x y.csv"},
      {"non-ASCII", "caf\xC3\xA9.csv", (cwd / "caf\xC3\xA9.csv").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const zelm::File file(zelmtest::U16(c.path), zelm::kStorageTypeLocal);
    EXPECT_EQ(zelmtest::ToStd(file.FullPath()), c.expected);
    EXPECT_EQ(zelmtest::ToStd(file.Path()), c.path);
  }
}

}  // namespace
