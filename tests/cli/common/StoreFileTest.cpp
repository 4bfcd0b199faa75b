// Store files that are not what `--state` expects, and values that must
// outlive the program that stored them.
#if !defined(_WIN32)
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <fstream>
#include <sstream>

#include "DurabilitySupport.h"
#include "common/Store.h"

namespace {

using namespace durabilitytest;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class StoreFileTest : public DurabilityTest {
 protected:
  Outcome Render(const fs::path& store, const std::vector<std::string>& prefix = {}) const {
    return Run({"render", Fixture(), "--state", store.string()}, prefix);
  }
  static std::string Fixture() { return std::string(ZELM_FIXTURES_DIR) + "/cli/WhatsNew.csv"; }
};

// A file of no bytes is where a program killed while creating the store
// stopped: it is taken as a new store, not refused.
TEST_F(StoreFileTest, EmptyFileIsANewStore) {
  const fs::path store = Write("empty.sqlite", "");
  const Outcome outcome = Render(store);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  const StoreContents contents = ReadStore(store);
  EXPECT_EQ(contents.integrity, "ok");
  EXPECT_EQ(IdentityListProblem(contents.Value(kSeenItemsKey)), "");
  EXPECT_EQ(contents.entries.size(), 3u);
}

TEST_F(StoreFileTest, PathsThatAreNoFilesAreRefused) {
  const fs::path folder = Path("folder.sqlite");
  fs::create_directory(folder);
#if !defined(_WIN32)  // Windows has no FIFOs in the file system
  const fs::path fifo = Path("fifo.sqlite");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
#endif
  struct Case {
    const char* name;
    fs::path store;
    std::string message;
  } cases[] = {
    {"folder", folder, folder.string() + ": cannot open the store: is a folder"},
#if !defined(_WIN32)
    {"FIFO", fifo, fifo.string() + ": cannot open the store: not a regular file"},
#endif
    {"file in a missing folder", Path("missing/store.sqlite"),
     Path("missing/store.sqlite").string() + ": cannot open the store"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(Render(c.store), c.message);
  }
  EXPECT_TRUE(fs::is_empty(folder)) << "nothing was created in the folder";
  EXPECT_FALSE(fs::exists(Path("missing")));
}

// A store that the user may read but not write still serves inspect and
// render --read-only; a render that would write it is refused before it
// prints anything, and the file keeps its bytes.
TEST_F(StoreFileTest, ReadOnlyStoreIsReadButNotWritten) {
  std::string why;
  const auto prefix = UnprivilegedPrefix(why);
  if (!prefix) GTEST_SKIP() << why;
  // The folder is open to the user, so only the file's own bits say no.
  fs::permissions(folder_, fs::perms::all);
  const fs::path store = Path("store.sqlite");
  ASSERT_EQ(Render(store).status, 0);
  fs::permissions(store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = Bytes(store);
#if defined(_WIN32)
  // The read-only attribute binds every user of Windows; Wine run as root
  // maps it to mode bits that root may write past.
  if (std::ofstream(store, std::ios::binary | std::ios::app)) {
    fs::permissions(store, fs::perms::all);
    GTEST_SKIP() << "this user may write a file whose read-only attribute is set (Wine as root)";
  }
#endif

  ExpectRefused(Render(store, *prefix),
                store.string() + ": cannot write the store: this user may only read the file");
  EXPECT_EQ(Bytes(store), before);
  EXPECT_FALSE(fs::exists(store.string() + "-journal"));

  const Outcome inspected = Run({"inspect", Fixture(), "--state", store.string()}, *prefix);
  EXPECT_EQ(inspected.status, 0) << inspected.err;
  EXPECT_NE(inspected.out.find("\"seenGuids\""), std::string::npos);
  const Outcome previewed =
      Run({"render", Fixture(), "--state", store.string(), "--read-only"}, *prefix);
  EXPECT_EQ(previewed.status, 0) << previewed.err;
  EXPECT_EQ(Bytes(store), before);

  // The same user may write the file once its bits allow it.
  fs::permissions(store, fs::perms::all);
  EXPECT_EQ(Render(store, *prefix).status, 0);
}

// Values are written by Commit alone: a writer killed after its Sets and
// before its Commit leaves the file as it was, byte for byte and without a
// journal; one killed right after its Commit, with the store still open,
// loses nothing.
TEST_F(StoreFileTest, OnlyCommittedValuesReachTheFile) {
#if defined(_WIN32)
  GTEST_SKIP() << "kills a forked writer with SIGKILL; Windows has no fork";
#else
  const fs::path path = Path("store.sqlite");
  const std::string seen = "01234567-89ab-cdef-0123-456789abcdef";
  auto writeAndDie = [&path, &seen](bool commit) {
    const pid_t child = ::fork();
    if (child == 0) {
      try {
        auto store = whatsnew::OpenSqliteStore(path.string(), whatsnew::StoreAccess::kWrite);
        store->Set(kSeenItemsKey, commit ? seen : "not committed");
        store->Set(kLastVersionKey, "25.2.0.45");
        if (commit) store->Commit();
        ::kill(::getpid(), SIGKILL);  // with the store still open
      } catch (...) {
      }
      ::_exit(1);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer failed before its kill";
  };
  writeAndDie(true);
  EXPECT_EQ(ReadStore(path).integrity, "ok");
  const std::string committed = Bytes(path);

  writeAndDie(false);
  EXPECT_EQ(Bytes(path), committed);
  EXPECT_FALSE(fs::exists(path.string() + "-journal"));
  auto store = whatsnew::OpenSqliteStore(path.string(), whatsnew::StoreAccess::kRead);
  EXPECT_EQ(store->Get(kSeenItemsKey), seen);
  EXPECT_EQ(store->Get(kLastVersionKey), "25.2.0.45");
#endif
}

}  // namespace
