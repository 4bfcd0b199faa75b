// The Windows build as a Windows host and a Windows user meet it: UTF-8
// paths through the wide-character API, the program's wide command line and
// its UTF-8 output on pipes, CRLF files, a store held by another process,
// and output that the system refuses. Runs under Wine in CI.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CApiSupport.h"
#include "CliSupport.h"
#include "DurabilitySupport.h"
#include "TestSupport.h"
#include "zelmwhatsnew/c.h"

namespace {

namespace fs = std::filesystem;

const std::string kExamples = ZELM_EXAMPLES_DIR;
using capitest::kPanel;

using zelmtest::PathFromUtf8;
using zelmtest::Utf8Of;

std::string ReadExample() { return zelmtest::ReadAll(PathFromUtf8(kExamples + "/WhatsNew.csv")); }

class WindowsProgramTest : public zelmtest::ProgramTest {
 protected:
  WindowsProgramTest() : ProgramTest("windows") {}

  // A file of the test's folder named in UTF-8, as the wide API takes it
  // (the narrow one would read the name in the ANSI code page).
  fs::path WriteNamed(const std::string& utf8Name, const std::string& bytes) const {
    const fs::path path = folder_ / PathFromUtf8(utf8Name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

// A file whose name is not in the ANSI code page, given on the command line,
// loads and is named in UTF-8 in what the program writes.
TEST_F(WindowsProgramTest, NonAsciiFileNamesOnTheCommandLine) {
  const std::string example = ReadExample();
  const zelmtest::Outcome expected = Run({"render", kExamples + "/WhatsNew.csv"});
  ASSERT_EQ(expected.status, 0) << expected.err;
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"Latin accent", "caf\xC3\xA9.csv"},
      {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC \xE3\x81\xAE notes.csv"},
      {"outside the BMP", "\xF0\x9F\x8E\x89.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Utf8Of(WriteNamed(c.file, example));
    const zelmtest::Outcome rendered = Run({"render", path});
    EXPECT_EQ(rendered.status, 0) << rendered.err;
    EXPECT_TRUE(rendered.out == expected.out) << "the render differs";
    const zelmtest::Outcome validated = Run({"validate", path});
    EXPECT_EQ(validated.status, 0) << validated.err;
    EXPECT_NE(validated.out.find(c.file + "\" finished\r\n"), std::string::npos) << validated.out;
    // A missing one is named in UTF-8 on stderr.
    const zelmtest::Outcome missing = Run({"render", path + ".missing"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find(c.file + ".missing: cannot read: No such file or directory"),
              std::string::npos)
        << missing.err;
  }
}

// The panel's text reaches a pipe as the UTF-8 bytes the library made, with
// the line ends of the format (LF), not the text mode's CRLF.
TEST_F(WindowsProgramTest, OutputIsUtf8WithTheFormatsLineEnds) {
  const std::string file = Utf8Of(WriteNamed("notes.csv", ReadExample()));
  const zelmtest::Outcome rendered = Run({"render", "--format", "json", file});
  ASSERT_EQ(rendered.status, 0) << rendered.err;
  EXPECT_EQ(rendered.out.find('\r'), std::string::npos);
  EXPECT_NE(rendered.out.find("Cr\xC3\xA9"
                              "dits"),
            std::string::npos)
      << "no é in UTF-8";
  EXPECT_NE(rendered.out.find("\xE2\x80\xA2"), std::string::npos) << "no bullet in UTF-8";
}

// The What's New file with CRLF line ends gives the list of the one with LF,
// through the program and through the C interface.
TEST_F(WindowsProgramTest, CrlfFileGivesTheListOfTheLfFile) {
  std::string lf;
  for (const char c : ReadExample()) {
    if (c != '\r') lf += c;
  }
  std::string crlf;
  for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string lfPath = Utf8Of(WriteNamed("lf.csv", lf));
  const std::string crlfPath = Utf8Of(WriteNamed("crlf \xC3\xA9.csv", crlf));
  const zelmtest::Outcome fromLf = Run({"render", "--format", "json", "--shown-items", lfPath});
  const zelmtest::Outcome fromCrlf = Run({"render", "--format", "json", "--shown-items", crlfPath});
  ASSERT_EQ(fromLf.status, 0) << fromLf.err;
  EXPECT_TRUE(fromLf.out == fromCrlf.out) << "the lists differ";

  std::string texts[2];
  const std::string* paths[2] = {&lfPath, &crlfPath};
  for (int i = 0; i < 2; ++i) {
    capitest::MemoryStore store = capitest::NewMemoryStore();
    const zwn_store callbacks = capitest::StoreOf(store.get());
    zwn_list* loaded = nullptr;
    ASSERT_EQ(zwn_list_load_file(paths[i]->data(), paths[i]->size(), &callbacks, &loaded), ZWN_OK)
        << zwn_last_error();
    const capitest::List list(loaded);
    const capitest::Display display = capitest::Show(list.get(), kPanel);
    texts[i] = capitest::TextOf(display.get());
  }
  EXPECT_FALSE(texts[0].empty());
  EXPECT_TRUE(texts[0] == texts[1]) << "the displays differ";
}

// zwn_list_load_file takes a UTF-8 path whose characters no code page holds.
TEST_F(WindowsProgramTest, CInterfaceLoadsANonAsciiPath) {
  const std::string path =
      Utf8Of(WriteNamed("\xE6\x97\xA5\xE6\x9C\xAC\xC3\xA9.csv", ReadExample()));
  capitest::MemoryStore store = capitest::NewMemoryStore();
  const zwn_store callbacks = capitest::StoreOf(store.get());
  zwn_list* loaded = nullptr;
  ASSERT_EQ(zwn_list_load_file(path.data(), path.size(), &callbacks, &loaded), ZWN_OK)
      << zwn_last_error();
  const capitest::List list(loaded);
  const capitest::Display display = capitest::Show(list.get(), kPanel);
  EXPECT_NE(capitest::TextOf(display.get())
                .find("Cr\xC3\xA9"
                      "dits et mentions"),
            std::string::npos);
}

// A store that another process holds in a write transaction is waited for,
// and written once it is free.
TEST_F(WindowsProgramTest, StoreHeldByAnotherProcessIsWaitedFor) {
  const std::string store = Utf8Of(folder_ / "st\xC3\xB6re.sqlite");
  const std::string file = kExamples + "/WhatsNew.csv";
  ASSERT_EQ(Run({"render", "--state", store, file}).status, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // The program cannot have written before the holder let go, however late
  // this thread or the holder's ran: its end is compared with that moment,
  // not with a fixed share of the holder's sleep.
  std::chrono::steady_clock::time_point released;
  std::thread release([db, &released] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    released = std::chrono::steady_clock::now();
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  });
  const zelmtest::Outcome waited = Run({"render", "--state", store, file});
  const auto ended = std::chrono::steady_clock::now();
  release.join();
  sqlite3_close(db);
  EXPECT_EQ(waited.status, 0) << waited.err;
  EXPECT_GE(ended, released) << "the program ended while the store was held: it did not wait";
}

// The counterpart of /dev/full: standard output a handle that refuses every
// write. The lost output is a failure, not a success.
TEST_F(WindowsProgramTest, OutputThatCannotBeWrittenFails) {
  zelmtest::Launch refusing = zelmtest::WritingTo(Utf8Of(Write("read-only-output", "")));
  refusing.outReadOnly = true;
  const zelmtest::Outcome outcome = Run({"render", kExamples + "/WhatsNew.csv"}, refusing);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err.rfind("whatsnew: render: cannot write the output: ", 0), 0u) << outcome.err;
}

// The counterpart of SIGTERM during the commit: Ctrl-Break while render
// waits in its commit for a reader to let go. The console control handler
// holds the event until the commit is whole; the program then ends as the
// event ends a program (STATUS_CONTROL_C_EXIT), the store holds its keys and
// no journal is left.
TEST_F(WindowsProgramTest, CtrlBreakDuringTheCommitWaitsForTheCommit) {
  const fs::path store = folder_ / "store.sqlite";
  const std::string storePath = Utf8Of(store);
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(storePath.c_str(), &reader), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM kv", nullptr, nullptr, nullptr),
            SQLITE_OK);

  // The runner starts it in a process group of its own, so that the event
  // reaches the program alone.
  const durabilitytest::Child child = durabilitytest::StartProgram(
      {WHATSNEW_BINARY, "render", kExamples + "/WhatsNew.csv", "--state", storePath},
      folder_ / "stdout", folder_ / "stderr");
  ASSERT_NE(child, nullptr);
  const fs::path journal = folder_ / "store.sqlite-journal";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (!fs::exists(journal) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool inCommit = fs::exists(journal);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const BOOL sent = inCommit && ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, ::GetProcessId(child));
  const DWORD sendError = ::GetLastError();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const bool heldInCommit = ::WaitForSingleObject(child, 0) == WAIT_TIMEOUT;
  sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  const durabilitytest::Outcome outcome = durabilitytest::WaitForProgram(
      child, std::chrono::seconds(20), folder_ / "stdout", folder_ / "stderr");
  ASSERT_TRUE(inCommit) << "the render never began its commit";
  if (!sent) {
    GTEST_SKIP() << "the system delivers no console control event here (error " << sendError
                 << "): a process without a console, as under Wine in CI";
  }
  EXPECT_TRUE(heldInCommit) << "the event ended the render in its commit";
  ASSERT_FALSE(outcome.timedOut) << "the render did not end";
  EXPECT_EQ(static_cast<DWORD>(outcome.status), 0xC000013Au)
      << "the event did not end the program after its commit";
  EXPECT_FALSE(fs::exists(journal));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(storePath.c_str(), &db), SQLITE_OK);
  int keys = 0;
  sqlite3_exec(
      db, "SELECT count(*) FROM kv",
      [](void* into, int, char** values, char**) {
        *static_cast<int*>(into) = std::atoi(values[0]);
        return 0;
      },
      &keys, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(keys, 3) << "the commit was cut short";
}

}  // namespace
