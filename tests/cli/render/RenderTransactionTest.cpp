// One render is one transaction of its store: what was not written out is
// never recorded as seen, renders that share a store take turns, and files
// that are not the program's stores are left alone.
#include <sqlite3.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "DurabilitySupport.h"

namespace {

using namespace durabilitytest;
using std::chrono::milliseconds;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A What's New file of its own change lines: the first `rows` of a list
// whose messages start with `prefix`.
std::string FileOf(const std::string& prefix, int rows) {
  std::string text = ManyRowsFile(0);
  for (int row = 0; row < rows; ++row) {
    const std::string number = std::to_string(row);
    text +=
        "25.2.0.5,MISC,ZELM-" + prefix + number + ",,,,,,," + prefix + " change " + number + ".\n";
  }
  return text;
}

#if !defined(_WIN32)
// How a program that wrote into a pipe ended.
struct PipeOutcome {
  int status = -1;  // exit status, -1 when a signal ended it
  int signal = 0;
  std::string err;
};

// What the test does with the read end of the program's standard output.
enum class Reader {
  kClosedAtOnce,        // closed before the program starts
  kInterruptMidOutput,  // reads a little, then sends the signal
};

// Runs the program with standard output into a pipe; see Reader.
PipeOutcome RunIntoPipe(const std::vector<std::string>& args, const fs::path& err, Reader reader,
                        int signal = 0) {
  int ends[2];
  if (::pipe(ends) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  std::vector<std::string> words{WHATSNEW_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (reader == Reader::kClosedAtOnce) ::close(ends[0]);
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || errFd < 0 || ::dup2(in, 0) < 0 || ::dup2(ends[1], 1) < 0 ||
        ::dup2(errFd, 2) < 0) {
      ::_exit(126);
    }
    if (reader != Reader::kClosedAtOnce) ::close(ends[0]);
    // The test's own SIGPIPE may be ignored; the program starts as a shell
    // would start it.
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(ends[1]);
  if (reader == Reader::kInterruptMidOutput) {
    // The output has begun, and is far larger than the pipe holds: the
    // program now waits in a write until it is read or interrupted.
    char first[512];
    EXPECT_GT(::read(ends[0], first, sizeof first), 0) << "no output";
    std::this_thread::sleep_for(milliseconds(100));
    ::kill(child, signal);
    ::close(ends[0]);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  PipeOutcome outcome;
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  std::ifstream in(err);
  outcome.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return outcome;
}
#endif

class RenderTransactionTest : public DurabilityTest {
 protected:
  void SetUp() override {
    DurabilityTest::SetUp();
    seen_ = Write("seen.csv", FileOf("Seen", 50));
    // About 1 MB of output, more than the program's buffer and a pipe hold.
    news_ = Write("news.csv", FileOf("News", 20000));
    store_ = Path("user.sqlite");
  }

  std::vector<std::string> RenderArgs(const fs::path& file) const {
    return {"render", file.string(), "--state", store_.string()};
  }
  // The same as a whole command line, for StartProgram.
  std::vector<std::string> RenderCommand(const fs::path& file) const {
    std::vector<std::string> argv{WHATSNEW_BINARY};
    for (const std::string& word : RenderArgs(file)) argv.push_back(word);
    return argv;
  }

  // Whether a render of the file as a host would show it finds anything
  // new, read without writing the store.
  bool AnythingNew(const fs::path& file) const {
    const Outcome outcome = Run({"render", file.string(), "--state", store_.string(), "--read-only",
                                 "--format", "json", "--flags", "1"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return outcome.out.find("\"isAnythingNew\": true") != std::string::npos;
  }

  fs::path seen_;
  fs::path news_;
  fs::path store_;
};

// A full disk, a closed pipe, and SIGINT, SIGTERM or SIGPIPE while the
// output is written: the store keeps every byte, no journal is left, and
// the news is still new.
TEST_F(RenderTransactionTest, OutputThatFailsLeavesTheStoreAsItWas) {
#if defined(_WIN32)
  GTEST_SKIP() << "/dev/full, SIGPIPE and the signals SIGINT and SIGTERM are POSIX";
#else
  ASSERT_EQ(Run(RenderArgs(seen_)).status, 0);
  ASSERT_FALSE(AnythingNew(seen_));
  ASSERT_TRUE(AnythingNew(news_));
  const std::string before = Bytes(store_);
  const fs::path err = Path("stderr");

  {
    SCOPED_TRACE("full disk");
    const pid_t child = StartProgram(RenderCommand(news_), "/dev/full", err);
    const Outcome outcome = WaitForProgram(child, std::chrono::seconds(60), "/dev/null", err);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err.rfind("whatsnew: render: cannot write the output: No space left", 0), 0u)
        << outcome.err;
  }
  EXPECT_EQ(Bytes(store_), before);

  struct Case {
    const char* name;
    Reader reader;
    int signal;
  } cases[] = {
      {"closed pipe", Reader::kClosedAtOnce, 0},
      {"SIGINT mid-output", Reader::kInterruptMidOutput, SIGINT},
      {"SIGTERM mid-output", Reader::kInterruptMidOutput, SIGTERM},
      {"SIGPIPE mid-output", Reader::kInterruptMidOutput, SIGPIPE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PipeOutcome outcome = RunIntoPipe(RenderArgs(news_), err, c.reader, c.signal);
    EXPECT_EQ(outcome.signal, c.reader == Reader::kClosedAtOnce ? SIGPIPE : c.signal)
        << "status " << outcome.status << ": " << outcome.err;
    EXPECT_EQ(Bytes(store_), before);
    EXPECT_FALSE(fs::exists(store_.string() + "-journal"));
  }
  EXPECT_TRUE(AnythingNew(news_));

  // Written out whole, the news is recorded.
  ASSERT_EQ(Run(RenderArgs(news_)).status, 0);
  EXPECT_FALSE(AnythingNew(news_));
  EXPECT_FALSE(AnythingNew(seen_));
#endif
}

// Renders of two files into one store at the same moment run one after the
// other: both succeed, and afterwards neither file has anything new.
TEST_F(RenderTransactionTest, ConcurrentRendersBothRecordWhatTheyShowed) {
  const fs::path other = Write("other.csv", FileOf("Other", 2000));
  const fs::path news = Write("news-small.csv", FileOf("News", 2000));
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(store_);
    std::vector<Child> children;
    for (const fs::path& file : {news, other}) {
      children.push_back(
          StartProgram(RenderCommand(file), "/dev/null", Path("stderr-" + file.stem().string())));
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
      const fs::path err = Path("stderr-" + (i == 0 ? news : other).stem().string());
      const Outcome outcome =
          WaitForProgram(children[i], std::chrono::seconds(60), "/dev/null", err);
      EXPECT_EQ(outcome.status, 0) << outcome.err;
    }
    EXPECT_FALSE(AnythingNew(news));
    EXPECT_FALSE(AnythingNew(other));
  }
}

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

Database OpenDatabase(const fs::path& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.string().c_str(), &db);
  return Database(db);
}

// A writer that holds the store longer than the busy timeout makes a
// render give up with status 2 and a clear line, the store unchanged; a
// reader is not held up.
TEST_F(RenderTransactionTest, RenderWaitsForAnotherWriterThenGivesUp) {
  ASSERT_EQ(Run(RenderArgs(seen_)).status, 0);
  const std::string before = Bytes(store_);
  const Database holder = OpenDatabase(store_);
  ASSERT_EQ(sqlite3_exec(holder.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  const auto start = std::chrono::steady_clock::now();
  ExpectRefused(Run(RenderArgs(news_)), store_.string() +
                                            ": the store is in use by another program; gave "
                                            "up after 5 seconds of waiting");
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(4900));
  const Outcome inspected = Run({"inspect", seen_.string(), "--state", store_.string()});
  EXPECT_EQ(inspected.status, 0) << inspected.err;
  sqlite3_exec(holder.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  EXPECT_EQ(Bytes(store_), before);
}

// SIGTERM while render waits in its commit for a reader to let go: the
// program commits first and then ends by the signal, so the store holds its
// keys and no journal is left. The store has its table and no keys yet, so
// that a commit cut short would leave it without them.
TEST_F(RenderTransactionTest, SigtermDuringTheCommitWaitsForTheCommit) {
#if defined(_WIN32)
  GTEST_SKIP() << "SIGTERM is POSIX; WindowsProgramTest.CtrlBreakDuringTheCommitWaitsForTheCommit "
                  "is the Windows counterpart";
#else
  {
    const Database creator = OpenDatabase(store_);
    ASSERT_EQ(
        sqlite3_exec(creator.get(), "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
  }
  const Database reader = OpenDatabase(store_);
  ASSERT_EQ(sqlite3_exec(reader.get(), "BEGIN; SELECT count(*) FROM kv", nullptr, nullptr, nullptr),
            SQLITE_OK);

  const fs::path err = Path("stderr");
  const fs::path out = Path("stdout");
  const pid_t child = StartProgram(RenderCommand(seen_), out, err);
  // The journal appears once the render writes its values; its commit then
  // waits for the reader's shared lock.
  const fs::path journal = store_.string() + "-journal";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (!fs::exists(journal) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(journal)) << "the render never began its commit";
  std::this_thread::sleep_for(milliseconds(200));
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  std::this_thread::sleep_for(milliseconds(300));
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the signal ended the render in its commit";
  sqlite3_exec(reader.get(), "ROLLBACK", nullptr, nullptr, nullptr);

  const Outcome outcome = WaitForProgram(child, std::chrono::seconds(20), out, err);
  EXPECT_EQ(outcome.signal, SIGTERM) << "status " << outcome.status << ": " << outcome.err;
  EXPECT_FALSE(fs::exists(journal));
  const StoreContents contents = ReadStore(store_);
  EXPECT_EQ(contents.integrity, "ok");
  for (const std::string& key : kKeysInWriteOrder) {
    EXPECT_NE(contents.Value(key), "") << key;
  }
  EXPECT_FALSE(AnythingNew(seen_)) << "what the render showed is recorded";
#endif
}

// Another program's database, and files that are no SQLite database, are
// refused by every command that takes a store, and keep every byte.
TEST_F(RenderTransactionTest, ForeignFilesAreRefusedUnchanged) {
  const fs::path foreign = Path("notes.sqlite");
  {
    const Database db = OpenDatabase(foreign);
    ASSERT_EQ(sqlite3_exec(db.get(), "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  const fs::path layout = Path("layout.sqlite");
  {
    const Database db = OpenDatabase(layout);
    ASSERT_EQ(sqlite3_exec(db.get(), "CREATE TABLE kv(name TEXT)", nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  const fs::path text = Write("text.sqlite", "these are notes, not a database\n");
  struct Case {
    const char* name;
    fs::path store;
    std::string message;
  } cases[] = {
      {"another program's database", foreign,
       ": not a store of this program: the database holds other tables and no table kv; the "
       "file was left as it is"},
      {"a kv table of another layout", layout,
       ": the table kv is not kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)"},
      {"no database", text, ": not a SQLite database; the file was left as it is"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = Bytes(c.store);
    const std::string store = c.store.string();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"render", seen_.string(), "--state", store},
          {"render", seen_.string(), "--state", store, "--read-only"},
          {"inspect", seen_.string(), "--state", store},
          {"diff", "--from-state", store, seen_.string()}}) {
      SCOPED_TRACE(args[0]);
      ExpectRefused(Run(args), store + c.message);
      EXPECT_EQ(Bytes(c.store), before);
      EXPECT_FALSE(fs::exists(store + "-journal"));
    }
  }
}

// A kv table with one more column that needs a value takes no row of key and
// value: a render that would write is refused before its panel, and a read
// of it still works.
TEST_F(RenderTransactionTest, AKvTableWithAnotherRequiredColumnIsRefusedBeforeOutput) {
  const fs::path extra = Path("extra.sqlite");
  {
    const Database db = OpenDatabase(extra);
    ASSERT_EQ(sqlite3_exec(db.get(),
                           "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL, "
                           "owner TEXT NOT NULL)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  const std::string before = Bytes(extra);
  ExpectRefused(Run({"render", seen_.string(), "--state", extra.string()}),
                extra.string() +
                    ": the table kv is not kv(key TEXT PRIMARY KEY, value TEXT NOT NULL): "
                    "another column needs a value; the file was left as it is");
  EXPECT_EQ(Bytes(extra), before);
  const Outcome read = Run({"render", seen_.string(), "--state", extra.string(), "--read-only"});
  EXPECT_EQ(read.status, 0) << read.err;
}

// --read-only shows what the store's user would see and writes nothing; a
// store that is not there is an empty one, and is not made. inspect, too,
// only reads.
TEST_F(RenderTransactionTest, ReadOnlyRendersNeverWrite) {
  ASSERT_EQ(Run(RenderArgs(seen_)).status, 0);
  const std::string before = Bytes(store_);
  const Outcome previewed =
      Run({"render", news_.string(), "--state", store_.string(), "--read-only"});
  EXPECT_EQ(previewed.status, 0) << previewed.err;
  EXPECT_NE(previewed.out.find("News change 19999."), std::string::npos);
  EXPECT_EQ(Bytes(store_), before);
  EXPECT_TRUE(AnythingNew(news_));

  const fs::path missing = Path("missing.sqlite");
  const Outcome fresh = Run({"render", seen_.string(), "--state", missing.string(), "--read-only"});
  EXPECT_EQ(fresh.status, 0) << fresh.err;
  EXPECT_EQ(fresh.out, Run({"render", seen_.string()}).out);
  const Outcome inspected = Run({"inspect", seen_.string(), "--state", missing.string()});
  EXPECT_EQ(inspected.status, 0) << inspected.err;
  EXPECT_FALSE(fs::exists(missing));

  ExpectRefused(Run({"render", seen_.string(), "--read-only"}), "--read-only needs --state");
}

}  // namespace
