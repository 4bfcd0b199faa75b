// `whatsnew validate` (the ValidateWhatsNew command) and render on paths
// that are no regular files: folders, FIFOs (named pipes on Windows) and
// files the user may not read.
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "DurabilitySupport.h"
#include "TestSupport.h"

namespace {

using namespace durabilitytest;

class ValidateOddFileTest : public DurabilityTest {
 protected:
  // The run ends by itself well before the deadline, or it hangs.
  Outcome Validate(const fs::path& file, const std::vector<std::string>& prefix = {}) const {
    return Run({"validate", file.string()}, prefix, std::chrono::seconds(20));
  }
};

std::string FailedLine(const fs::path& path, int result) {
  return "Failed to read What's New file at \"" + path.string() +
         "\" with result: " + std::to_string(result) + "\r\n";
}

// The command's line on stdout, then the program's own one line with the
// system's reason.
void ExpectFailedRead(const Outcome& outcome, const fs::path& path, int result,
                      const std::string& reason) {
  EXPECT_FALSE(outcome.timedOut) << "validate did not finish";
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, FailedLine(path, result));
  EXPECT_EQ(outcome.err,
            "whatsnew: validate: " + path.string() + ": cannot read: " + reason + "\n");
}

TEST_F(ValidateOddFileTest, FolderFailsAtOnce) {
  const fs::path folder = Path("notes.csv");
  fs::create_directory(folder);
  ExpectFailedRead(Validate(folder), folder, -21, "is a folder");
}

// The command reads files alone: the program copies a stream to a file
// first, whose path the command's line names.
TEST_F(ValidateOddFileTest, FifoIsReadToItsEnd) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no FIFOs in the file system";
#else
  const fs::path fifo = Path("fifo.csv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::thread writer = zelmtest::FeedFifo(fifo, ManyRowsFile(3));
  const Outcome outcome = Validate(fifo);
  writer.join();
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out.rfind("Reading What's New file at \"", 0), 0u) << outcome.out;
  EXPECT_NE(outcome.out.find("\" finished\r\n"), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.err, "");
#endif
}

#if defined(_WIN32)

// The server end of a named pipe, the FIFO of Windows: once a client opens
// the pipe it is given the bytes, and the end is closed.
class PipeServer {
 public:
  PipeServer(const std::string& name, std::string bytes) : name_(name) {
    handle_ = ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                 1 << 16, 1 << 16, 0, nullptr);
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << "no named pipe: error " << ::GetLastError();
    writer_ = std::thread([this, bytes = std::move(bytes)] {
      const bool connected =
          ::ConnectNamedPipe(handle_, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED;
      waitEnded_ = true;
      if (!connected) {
        ::CloseHandle(handle_);
        return;
      }
      for (std::size_t at = 0; at < bytes.size();) {
        DWORD wrote = 0;
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1 << 16));
        if (!::WriteFile(handle_, bytes.data() + at, size, &wrote, nullptr) || wrote == 0) break;
        at += wrote;
      }
      // Until the reader has the bytes, which closing the end would drop;
      // the close is the end of the stream.
      ::FlushFileBuffers(handle_);
      ::CloseHandle(handle_);
    });
  }
  // Waits for the server to end; a client that never came is stood in for,
  // so that the wait for one ends.
  ~PipeServer() {
    if (!waitEnded_) {
      const HANDLE client =
          ::CreateFileA(name_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (client != INVALID_HANDLE_VALUE) ::CloseHandle(client);
    }
    writer_.join();
  }
  PipeServer(const PipeServer&) = delete;
  PipeServer& operator=(const PipeServer&) = delete;

 private:
  std::string name_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::atomic<bool> waitEnded_ = false;
  std::thread writer_;
};

// As a FIFO: the program copies the pipe, which the system cannot describe
// by its name, to a file, and the copy stops at the read limit.
TEST_F(ValidateOddFileTest, NamedPipeIsReadToItsEndUpToTheLimit) {
  const std::string pipe =
      "\\\\.\\pipe\\zelm-validate-" + std::to_string(zelmtest::CurrentProcessId());
  {
    PipeServer server(pipe, ManyRowsFile(3));
    const Outcome outcome = Run({"validate", pipe}, {}, std::chrono::seconds(20));
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out.rfind("Reading What's New file at \"", 0), 0u) << outcome.out;
    EXPECT_NE(outcome.out.find("\" finished\r\n"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.err, "");
  }
  PipeServer server(pipe, std::string(70001, ','));
  const Outcome outcome =
      Run({"validate", pipe, "--max-file-size", "70000"}, {}, std::chrono::seconds(20));
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "whatsnew: validate: " + pipe +
                             ": cannot read: larger than the read limit of 70000 bytes (raise it "
                             "with --max-file-size)\n");
}

#endif

// Permission bits do not stop root, so the check runs as user nobody; a
// readable file beside it shows that only the file's bits refuse the read.
TEST_F(ValidateOddFileTest, FileWithoutReadPermissionFails) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows file attributes cannot take away the owner's read permission";
#else
  std::string why;
  const auto prefix = UnprivilegedPrefix(why);
  if (!prefix) GTEST_SKIP() << why;
  const std::string text = ManyRowsFile(3);
  const fs::path readable = Write("readable.csv", text);
  const fs::path locked = Write("locked.csv", text);
  fs::permissions(locked, fs::perms::owner_write);

  const Outcome ok = Validate(readable, *prefix);
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.out, "Reading What's New file at \"" + readable.string() + "\" finished\r\n");
  ExpectFailedRead(Validate(locked, *prefix), locked, -13, "Permission denied");
#endif
}

}  // namespace

namespace {

using namespace durabilitytest;

using OddInputFileTest = DurabilityTest;

// The program's own inputs (the What's New file, the profile) may be FIFOs:
// each is read to its end, and renders as the same regular file would.
TEST_F(OddInputFileTest, RenderReadsFifosAsInputs) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no FIFOs in the file system";
#else
  const std::string file = ManyRowsFile(3);
  const std::string profile = R"({"client": {"version": "25.2"}})";
  const fs::path csv = Write("ok.csv", file);
  const fs::path json = Write("ok.json", profile);
  const Outcome expected = Run({"render", csv.string(), "--host", json.string()});
  ASSERT_EQ(expected.status, 0) << expected.err;
  const fs::path fileFifo = Path("input.fifo");
  const fs::path profileFifo = Path("profile.fifo");
  ASSERT_EQ(::mkfifo(fileFifo.c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(profileFifo.c_str(), 0644), 0);
  std::thread fileWriter = zelmtest::FeedFifo(fileFifo, file);
  std::thread profileWriter = zelmtest::FeedFifo(profileFifo, profile);
  const Outcome outcome = Run({"render", fileFifo.string(), "--host", profileFifo.string()}, {},
                              std::chrono::seconds(20));
  fileWriter.join();
  profileWriter.join();
  EXPECT_FALSE(outcome.timedOut) << "render did not finish";
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, expected.out);
#endif
}

}  // namespace
