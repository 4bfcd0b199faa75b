// `whatsnew validate` (the ValidateWhatsNew command) on paths that cannot be
// read as a file: each gives the command's one failure line at once.
#include <sys/stat.h>

#include <fstream>

#include "DurabilitySupport.h"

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

// The command's line on stdout, then the program's own one line.
void ExpectFailedRead(const Outcome& outcome, const fs::path& path, int result) {
  EXPECT_FALSE(outcome.timedOut) << "validate did not finish";
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, FailedLine(path, result));
  EXPECT_EQ(outcome.err, "whatsnew: validate: cannot read " + path.string() + "\n");
}

// A FIFO that no one writes to would block a plain open, and a read for
// ever; the command refuses it at once with EAGAIN.
TEST_F(ValidateOddFileTest, FolderAndFifoFailAtOnce) {
  const fs::path folder = Path("notes.csv");
  fs::create_directory(folder);
  const fs::path fifo = Path("fifo.csv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    const char* name;
    fs::path path;
    int result;
  } cases[] = {
      {"folder", folder, -21},
      {"FIFO without a writer", fifo, -11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFailedRead(Validate(c.path), c.path, c.result);
  }
}

// Permission bits do not stop root, so the check runs as user nobody; a
// readable file beside it shows that only the file's bits refuse the read.
TEST_F(ValidateOddFileTest, FileWithoutReadPermissionFails) {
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
  ExpectFailedRead(Validate(locked, *prefix), locked, -13);
}

}  // namespace

namespace {

using namespace durabilitytest;

using OddInputFileTest = DurabilityTest;

// The program's own inputs (the What's New file, the profile) are refused at
// once when they are no regular files, instead of blocking on a FIFO.
TEST_F(OddInputFileTest, RenderRefusesFifosAsInputs) {
  const fs::path fifo = Path("input.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const fs::path csv = Path("ok.csv");
  std::ofstream(csv) << "h,h,h,h,h,h,h,h,h,h\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"file", {"render", fifo.string()}},
      {"profile", {"render", csv.string(), "--host", fifo.string()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Run(c.args, {}, std::chrono::seconds(20));
    EXPECT_FALSE(outcome.timedOut) << "render did not finish";
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("not a regular file"), std::string::npos) << outcome.err;
  }
}

}  // namespace
