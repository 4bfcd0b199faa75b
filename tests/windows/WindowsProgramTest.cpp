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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CApiSupport.h"
#include "TestSupport.h"
#include "zelmwhatsnew/c.h"

namespace {

namespace fs = std::filesystem;

const std::string kExamples = ZELM_EXAMPLES_DIR;
constexpr unsigned kPanel = ZWN_FLAG_NEW_CHANGES_ONLY | ZWN_FLAG_PLATFORM_FILTER;

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
fs::path FromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                           wide.data(), static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(length));
  return wide;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The word as CommandLineToArgvW reads it back.
std::wstring Quoted(const std::wstring& word) {
  std::wstring out = L"\"";
  std::size_t slashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, L'\\');
  return out += L'"';
}

struct Outcome {
  DWORD status = 0xFFFFFFFF;
  std::string out;
  std::string err;
};

class WindowsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zelm-windows-" + std::to_string(::GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Write(const std::string& utf8Name, const std::string& bytes) const {
    const fs::path path = folder_ / FromUtf8(utf8Name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Runs whatsnew.exe with the UTF-8 arguments through CreateProcessW, its
  // standard output and error into files (or `out` when given), as a
  // pipeline's redirection gives them.
  Outcome Run(const std::vector<std::string>& args, HANDLE out = nullptr) const {
    std::wstring line = Quoted(Wide(WHATSNEW_BINARY));
    for (const std::string& arg : args) line += L" " + Quoted(Wide(arg));
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const fs::path outPath = folder_ / "stdout";
    const fs::path errPath = folder_ / "stderr";
    const HANDLE outFile = out != nullptr ? out
                                          : ::CreateFileW(outPath.c_str(), GENERIC_WRITE, 0,
                                                          &inherit, CREATE_ALWAYS, 0, nullptr);
    const HANDLE errFile =
        ::CreateFileW(errPath.c_str(), GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS, 0, nullptr);
    const HANDLE inFile =
        ::CreateFileW(L"NUL", GENERIC_READ, 0, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inFile;
    startup.hStdOutput = outFile;
    startup.hStdError = errFile;
    PROCESS_INFORMATION process{};
    // Wine now and then refuses a start while it is busy starting others;
    // a second try is what a user would do.
    BOOL started = FALSE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
      started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                 &startup, &process);
      if (!started) {
        error = ::GetLastError();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    }
    Outcome outcome;
    if (started) {
      ::WaitForSingleObject(process.hProcess, 60000);
      ::GetExitCodeProcess(process.hProcess, &outcome.status);
      ::CloseHandle(process.hThread);
      ::CloseHandle(process.hProcess);
    } else {
      ADD_FAILURE() << "cannot start " << WHATSNEW_BINARY << ": error " << error;
    }
    if (out == nullptr) ::CloseHandle(outFile);
    ::CloseHandle(errFile);
    ::CloseHandle(inFile);
    if (out == nullptr) outcome.out = ReadAll(outPath);
    outcome.err = ReadAll(errPath);
    return outcome;
  }

  fs::path folder_;
};

// A file whose name is not in the ANSI code page, given on the command line,
// loads and is named in UTF-8 in what the program writes.
TEST_F(WindowsProgramTest, NonAsciiFileNamesOnTheCommandLine) {
  const std::string example = ReadAll(FromUtf8(kExamples + "/WhatsNew.csv"));
  const Outcome expected = Run({"render", kExamples + "/WhatsNew.csv"});
  ASSERT_EQ(expected.status, 0u) << expected.err;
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
    const std::string path = Utf8(Write(c.file, example));
    const Outcome rendered = Run({"render", path});
    EXPECT_EQ(rendered.status, 0u) << rendered.err;
    EXPECT_TRUE(rendered.out == expected.out) << "the render differs";
    const Outcome validated = Run({"validate", path});
    EXPECT_EQ(validated.status, 0u) << validated.err;
    EXPECT_NE(validated.out.find(c.file + "\" finished\r\n"), std::string::npos) << validated.out;
    // A missing one is named in UTF-8 on stderr.
    const Outcome missing = Run({"render", path + ".missing"});
    EXPECT_EQ(missing.status, 2u);
    EXPECT_NE(missing.err.find(c.file + ".missing: cannot read: No such file or directory"),
              std::string::npos)
        << missing.err;
  }
}

// The panel's text reaches a pipe as the UTF-8 bytes the library made, with
// the line ends of the format (LF), not the text mode's CRLF.
TEST_F(WindowsProgramTest, OutputIsUtf8WithTheFormatsLineEnds) {
  const std::string file = Utf8(Write("notes.csv", ReadAll(FromUtf8(kExamples + "/WhatsNew.csv"))));
  const Outcome rendered = Run({"render", "--format", "json", file});
  ASSERT_EQ(rendered.status, 0u) << rendered.err;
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
  for (const char c : ReadAll(FromUtf8(kExamples + "/WhatsNew.csv"))) {
    if (c != '\r') lf += c;
  }
  std::string crlf;
  for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string lfPath = Utf8(Write("lf.csv", lf));
  const std::string crlfPath = Utf8(Write("crlf \xC3\xA9.csv", crlf));
  const Outcome fromLf = Run({"render", "--format", "json", "--shown-items", lfPath});
  const Outcome fromCrlf = Run({"render", "--format", "json", "--shown-items", crlfPath});
  ASSERT_EQ(fromLf.status, 0u) << fromLf.err;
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
  const std::string path = Utf8(Write("\xE6\x97\xA5\xE6\x9C\xAC\xC3\xA9.csv",
                                      ReadAll(FromUtf8(kExamples + "/WhatsNew.csv"))));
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
  const std::string store = Utf8(folder_ / "st\xC3\xB6re.sqlite");
  const std::string file = kExamples + "/WhatsNew.csv";
  ASSERT_EQ(Run({"render", "--state", store, file}).status, 0u);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread release([db] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  });
  const auto start = std::chrono::steady_clock::now();
  const Outcome waited = Run({"render", "--state", store, file});
  const auto took = std::chrono::steady_clock::now() - start;
  release.join();
  sqlite3_close(db);
  EXPECT_EQ(waited.status, 0u) << waited.err;
  EXPECT_GE(took, std::chrono::milliseconds(1000)) << "the program did not wait";
}

// The counterpart of /dev/full: standard output a handle that refuses every
// write. The lost output is a failure, not a success.
TEST_F(WindowsProgramTest, OutputThatCannotBeWrittenFails) {
  const fs::path refusing = Write("read-only-output", "");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE readOnly = ::CreateFileW(refusing.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                        OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(readOnly, INVALID_HANDLE_VALUE);
  const Outcome outcome = Run({"render", kExamples + "/WhatsNew.csv"}, readOnly);
  ::CloseHandle(readOnly);
  EXPECT_EQ(outcome.status, 2u);
  EXPECT_EQ(outcome.err.rfind("whatsnew: render: cannot write the output: ", 0), 0u) << outcome.err;
}

// The counterpart of SIGTERM during the commit: Ctrl-Break while render
// waits in its commit for a reader to let go. The console control handler
// holds the event until the commit is whole; the program then ends as the
// event ends a program (STATUS_CONTROL_C_EXIT), the store holds its keys and
// no journal is left.
TEST_F(WindowsProgramTest, CtrlBreakDuringTheCommitWaitsForTheCommit) {
  const fs::path store = folder_ / "store.sqlite";
  const std::string storePath = Utf8(store);
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(storePath.c_str(), &reader), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM kv", nullptr, nullptr, nullptr),
            SQLITE_OK);

  std::wstring line = Quoted(Wide(WHATSNEW_BINARY));
  for (const std::string& arg :
       {std::string("render"), kExamples + "/WhatsNew.csv", std::string("--state"), storePath}) {
    line += L" " + Quoted(Wide(arg));
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE sink =
      ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = sink;
  startup.hStdOutput = sink;
  startup.hStdError = sink;
  PROCESS_INFORMATION process{};
  // A group of its own, so that the event reaches the program alone.
  ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                               CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process))
      << ::GetLastError();
  ::CloseHandle(sink);
  ::CloseHandle(process.hThread);
  const fs::path journal = folder_ / "store.sqlite-journal";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (!fs::exists(journal) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool inCommit = fs::exists(journal);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const BOOL sent = inCommit && ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.dwProcessId);
  const DWORD sendError = ::GetLastError();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const bool heldInCommit = ::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
  sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  const bool ended = ::WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
  if (!ended) ::TerminateProcess(process.hProcess, 1);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  ASSERT_TRUE(inCommit) << "the render never began its commit";
  if (!sent) {
    GTEST_SKIP() << "the system delivers no console control event here (error " << sendError
                 << "): a process without a console, as under Wine in CI";
  }
  EXPECT_TRUE(heldInCommit) << "the event ended the render in its commit";
  ASSERT_TRUE(ended) << "the render did not end";
  EXPECT_EQ(status, 0xC000013Au) << "the event did not end the program after its commit";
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
