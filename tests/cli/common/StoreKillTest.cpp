// The SQLite store of `whatsnew render --state` under writers that are
// killed at random moments, and under writers that share it.
#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <thread>

#include "DurabilitySupport.h"

namespace {

using namespace durabilitytest;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class StoreKillTest : public DurabilityTest {
 protected:
  std::vector<std::string> RenderArgs(const fs::path& file, const fs::path& store,
                                      const std::string& clientVersion = "") const {
    std::vector<std::string> args = {WHATSNEW_BINARY, "render", file.string(), "--state",
                                     store.string()};
    if (!clientVersion.empty()) args.insert(args.end(), {"--client-version", clientVersion});
    return args;
  }

  // The wall time of one complete render into a new store.
  Clock::duration TimeOneRender(const fs::path& file) const {
    const fs::path store = Path("timing.sqlite");
    fs::remove(store);
    const auto start = Clock::now();
    const Outcome outcome =
        WaitForProgram(StartProgram(RenderArgs(file, store), zelmtest::kNullDevice, Path("stderr")),
                       milliseconds(60000), zelmtest::kNullDevice, Path("stderr"));
    const auto took = Clock::now() - start;
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return took;
  }

  // The median of three renders' wall times: one render slowed down by a
  // moment of load says little of the others.
  Clock::duration TimeOfARender(const fs::path& file) const {
    std::vector<Clock::duration> times;
    for (int i = 0; i < 3; ++i) times.push_back(TimeOneRender(file));
    std::sort(times.begin(), times.end());
    return times[1];
  }

  // Writes a file whose render takes about `target`, so that kills within
  // the delays land in its writes, which come at the end; returns its path.
  fs::path FileTakingAbout(Clock::duration target) const {
    int rows = 2000;
    fs::path file;
    for (int round = 0; round < 3; ++round) {
      file = Write("many.csv", ManyRowsFile(rows));
      const double scale = std::chrono::duration<double>(target) / TimeOfARender(file);
      rows = std::clamp(static_cast<int>(rows * scale), 200, 40000);
    }
    std::cout << "[ figures  ] " << rows << " rows\n";
    return Write("many.csv", ManyRowsFile(rows));
  }

  // What complete renders of the file write into a new store, one render
  // per client version given (none: the profile's).
  std::map<std::string, std::string> CompleteRun(const fs::path& file,
                                                 const std::vector<std::string>& clientVersions = {
                                                     ""}) const {
    const fs::path store = Path("complete.sqlite");
    fs::remove(store);
    for (const std::string& version : clientVersions) {
      std::vector<std::string> args = RenderArgs(file, store, version);
      args.erase(args.begin());
      const Outcome outcome = Run(args);
      EXPECT_EQ(outcome.status, 0) << outcome.err;
    }
    const StoreContents contents = ReadStore(store);
    EXPECT_EQ(contents.integrity, "ok");
    EXPECT_EQ(IdentityListProblem(contents.Value(kSeenItemsKey)), "");
    return contents.entries;
  }
};

using Entries = std::map<std::string, std::string>;

// Why the entries are not those of the complete run: the lists compared as
// sets, since the order of the version list is that of an unordered set.
std::string EntriesProblem(const Entries& entries, const Entries& complete) {
  for (const std::string& key : kKeysInWriteOrder) {
    const auto found = entries.find(key);
    if (found == entries.end()) return key + ": missing";
    const std::string difference = key == kLastVersionKey
                                       ? (found->second == complete.at(key) ? "" : found->second)
                                       : ListDifference(found->second, complete.at(key));
    if (!difference.empty()) return key + ": " + difference;
  }
  return "";
}

// No file yet, or a sound database that holds either none of the keys or
// every one, as one of the complete runs writes them: a render is one
// transaction.
void ExpectWholeStore(const StoreContents& contents, const std::vector<Entries>& completes) {
  if (!contents.exists) return;
  EXPECT_EQ(contents.integrity, "ok");
  if (contents.entries.empty()) return;
  bool earlierMissing = false;
  for (const std::string& key : kKeysInWriteOrder) {
    SCOPED_TRACE(key);
    const auto found = contents.entries.find(key);
    if (found == contents.entries.end()) {
      earlierMissing = true;
      continue;
    }
    EXPECT_FALSE(earlierMissing) << "written before a key that comes first";
    if (key == kSeenItemsKey) {
      EXPECT_EQ(IdentityListProblem(found->second), "");
    }
  }
  ASSERT_EQ(contents.entries.size(), kKeysInWriteOrder.size())
      << contents.entries.size() << " of " << kKeysInWriteOrder.size() << " keys";
  std::string problems;
  for (const Entries& complete : completes) {
    const std::string problem = EntriesProblem(contents.entries, complete);
    if (problem.empty()) return;
    problems += "\n" + problem;
  }
  ADD_FAILURE() << "the store holds what no complete run writes:" << problems;
}

#if !defined(_WIN32)
// Copies the store and the journal a killed writer left, so that the check
// rolls back the copy and the next writer still meets the journal.
StoreContents ReadCopyOf(const fs::path& store, const fs::path& folder) {
  const fs::path copy = folder / "check.sqlite";
  const fs::path journal = fs::path(store.string() + "-journal");
  fs::remove(copy);
  fs::remove(copy.string() + "-journal");
  if (!fs::exists(store)) return {};
  fs::copy_file(store, copy);
  if (fs::exists(journal)) fs::copy_file(journal, copy.string() + "-journal");
  return ReadStore(copy);
}

// The header of the store's rollback journal, "" when there is none. It
// holds a nonce that every new journal draws afresh, so an unchanged header
// is a journal that an earlier killed writer left and nobody touched since.
std::string JournalHeader(const fs::path& store) {
  std::ifstream in(store.string() + "-journal", std::ios::binary);
  char header[28] = {};
  in.read(header, sizeof header);
  return std::string(header, static_cast<std::size_t>(in.gcount()));
}

// Whether the database header names a write-ahead log, which leaves no
// rollback journal behind whatever the moment of a kill.
bool UsesWriteAheadLog(const fs::path& store) {
  std::ifstream in(store, std::ios::binary);
  char header[20] = {};
  in.read(header, sizeof header);
  return in.gcount() == sizeof header && (header[18] == 2 || header[19] == 2);
}

struct KillFigures {
  int iterations = 0;
  int completed = 0;
  int killedMidWrite = 0;        // the killed writer left a journal of its own
  int killedInKeyWrite = 0;      // ... and it wrote a key, not the new table
  int killedBeforeSeenList = 0;  // a new store without the seen list
  int aimed = 0;                 // kills sent once the writer's journal appeared
  int journalsSeen = 0;          // ... of which found the journal in time
  int longestDelayMicroseconds = 0;
};

std::ostream& operator<<(std::ostream& out, const KillFigures& figures) {
  return out << figures.iterations << " kills, " << figures.completed
             << " after the program ended, " << figures.killedMidWrite << " inside a write ("
             << figures.killedInKeyWrite << " of a key), " << figures.killedBeforeSeenList
             << " before a new store had its seen list, delays up to "
             << figures.longestDelayMicroseconds / 1000 << " ms; " << figures.aimed
             << " kills aimed at a journal, " << figures.journalsSeen << " of them saw it";
}
#endif

// Renders into stores and kills the program after a random delay, with a
// fixed seed; half the kills hit a new store each, half one store that every
// later writer must first recover. The same state writes the same bytes, and
// SQLite writes no page for a value that did not change, so each render into
// the kept store gives the one of two client versions that the store does
// not hold as its last: each changes the last version, and a kill can land
// in that write.
//
// How long a render takes depends on the machine and its load, which can
// change while the test runs: the delays double whenever ten kills in a row
// all came before the program ended, and halve when most came after it, so
// that they keep reaching the writes at its end. Kills sent as soon as a new
// store's first commit is over find the store whole only if the render wrote
// it in one transaction. Should no kill have landed in a key's write, kills
// are aimed at the moment the kept store's journal appears, until one lands.
TEST_F(StoreKillTest, KilledWritersLeaveAWholeStore) {
#if defined(_WIN32)
  GTEST_SKIP() << "kills writers with SIGKILL at timed moments and reads their wait status, as "
                  "POSIX gives them";
#else
#if defined(ZELM_SANITIZED_BUILD)
  GTEST_SKIP() << "the kills are timed against an optimised build's render; the sanitizer "
                  "build's start-up alone outlasts the delays";
#endif
  const fs::path file = FileTakingAbout(milliseconds(40));
  const auto complete = CompleteRun(file);
  ASSERT_EQ(complete.size(), 3u);
  const std::string versions[] = {"25.2", "25.3"};
  const std::vector<Entries> keptCompletes = {CompleteRun(file, {versions[1], versions[0]}),
                                              CompleteRun(file, {versions[0], versions[1]})};
  // The delays first cover the render as timed now, and at least 50 ms.
  const auto renderMicroseconds =
      std::chrono::duration_cast<std::chrono::microseconds>(TimeOfARender(file)).count();
  KillFigures figures;
  figures.longestDelayMicroseconds = std::max(50000, static_cast<int>(renderMicroseconds * 5 / 4));

  std::mt19937 random(20240611);
  const fs::path kept = Path("kept.sqlite");
  for (const std::string& version : versions) {
    std::vector<std::string> args = RenderArgs(file, kept, version);
    args.erase(args.begin());
    ASSERT_EQ(Run(args).status, 0);
  }

  // The last version the kept store holds, as the next writer finds it; as
  // stored, it is that of a complete run given the version.
  const std::string lastAfter[] = {keptCompletes[0].at(kLastVersionKey),
                                   keptCompletes[1].at(kLastVersionKey)};
  ASSERT_NE(lastAfter[0], lastAfter[1]);
  std::string keptLast = lastAfter[1];

  // Kills one render of the file into a new store or the kept one after
  // `delay`, or, without one, as soon as a journal of its own appears or,
  // `afterACommit`, as soon as that journal is gone again; checks what it
  // left.
  auto killOne = [&](bool fresh, std::optional<std::chrono::microseconds> delay,
                     bool afterACommit = false) {
    const fs::path store = fresh ? Path("fresh.sqlite") : kept;
    const std::string version = fresh ? "" : keptLast == lastAfter[1] ? versions[0] : versions[1];
    const std::string journalBefore = JournalHeader(store);
    const pid_t child =
        StartProgram(RenderArgs(file, store, version), zelmtest::kNullDevice, Path("stderr"));
    int status = 0;
    bool ended = false;
    if (delay) {
      std::this_thread::sleep_for(*delay);
    } else {
      ++figures.aimed;
      bool seen = false;
      for (;;) {
        const pid_t waited = ::waitpid(child, &status, WNOHANG);
        if (waited == child) {
          ended = true;
          break;
        }
        const std::string header = JournalHeader(store);
        if (!header.empty() && header != journalBefore) {
          if (!seen) ++figures.journalsSeen;
          seen = true;
          if (!afterACommit) break;
        } else if (seen && header.empty()) {
          break;
        }
      }
    }
    if (!ended) {
      ::kill(child, SIGKILL);
      ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    ++figures.iterations;

    const std::string journalAfter = JournalHeader(store);
    const bool journalLeft = !journalAfter.empty() && journalAfter != journalBefore;
    const StoreContents contents = ReadCopyOf(store, folder_);
    ExpectWholeStore(contents, fresh ? std::vector<Entries>{complete} : keptCompletes);
    if (!fresh) keptLast = contents.Value(kLastVersionKey);
    if (WIFEXITED(status)) {
      ++figures.completed;
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(contents.entries.size(), 3u) << "a complete run writes all three keys";
    }
    if (journalLeft) ++figures.killedMidWrite;
    if (journalLeft && contents.hasTable) ++figures.killedInKeyWrite;
    if (fresh && WIFSIGNALED(status)) {
      const std::size_t keys = contents.entries.size();
      figures.killedBeforeSeenList += keys == 0 ? 1 : 0;
    }
    if (fresh) {
      fs::remove(store);
      fs::remove(store.string() + "-journal");
    }
  };

  constexpr int kStretch = 10;  // kills between adjustments of the delays
  int completedBefore = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  for (int i = 0; i < 400 && Clock::now() < deadline; ++i) {
    SCOPED_TRACE("iteration " + std::to_string(i));
    const bool fresh = i % 2 == 0;
    std::uniform_int_distribution<int> delayMicroseconds(0, figures.longestDelayMicroseconds);
    killOne(fresh, std::chrono::microseconds(delayMicroseconds(random)));
    if (HasFailure()) break;
    if ((i + 1) % kStretch == 0) {
      // None of the stretch came after the program's end: the render now
      // outlasts the delays. Most of it did: the delays can shrink again.
      const int completed = figures.completed - completedBefore;
      completedBefore = figures.completed;
      if (completed == 0) {
        figures.longestDelayMicroseconds = std::min(10000000, figures.longestDelayMicroseconds * 2);
      } else if (completed > kStretch * 3 / 4) {
        figures.longestDelayMicroseconds = std::max(50000, figures.longestDelayMicroseconds / 2);
      }
    }
  }

  // A writer that commits a new store in parts is caught between them by a
  // kill sent as soon as its first commit ends; a whole render is then over.
  for (int i = 0; i < 10 && !HasFailure(); ++i) {
    SCOPED_TRACE("kill after the commit " + std::to_string(i));
    killOne(true, std::nullopt, true);
  }

  // Aimed at the journal, a kill lands inside the write unless the commit
  // was over before this process looked again.
  const auto aimDeadline = Clock::now() + std::chrono::seconds(90);
  for (int i = 0; figures.killedInKeyWrite == 0 && !HasFailure() && Clock::now() < aimDeadline;
       ++i) {
    SCOPED_TRACE("aimed kill " + std::to_string(i));
    killOne(false, std::nullopt);
  }

  // The store that met every kill of the odd rounds is recovered by the next
  // writer and still holds what a complete run writes.
  const Outcome last =
      Run({"render", file.string(), "--state", kept.string(), "--client-version", versions[1]});
  EXPECT_EQ(last.status, 0) << last.err;
  const StoreContents recovered = ReadStore(kept);
  ExpectWholeStore(recovered, {keptCompletes[1]});
  EXPECT_EQ(recovered.entries.size(), 3u);

  std::cout << "[ figures  ] " << figures << "\n";
  RecordProperty("iterations", figures.iterations);
  RecordProperty("killedMidWrite", figures.killedMidWrite);
  RecordProperty("killedInKeyWrite", figures.killedInKeyWrite);
  if (figures.killedInKeyWrite == 0 && !HasFailure()) {
    ASSERT_FALSE(UsesWriteAheadLog(kept)) << "the store no longer keeps a rollback journal";
    ASSERT_GT(figures.journalsSeen, 0) << "no render ever showed a journal of its own: " << figures;
    GTEST_SKIP() << "every kill came before a key's write or after the commit, even those aimed "
                    "at the journal: "
                 << figures;
  }
#endif
}

// Programs that render into one store at the same moment wait for each
// other's locks: each succeeds, and the store ends whole.
TEST_F(StoreKillTest, ProgramsSharingAStoreAllSucceed) {
  const fs::path file = Write("some.csv", ManyRowsFile(50));
  const auto complete = CompleteRun(file);
  constexpr int kWriters = 4;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path store = Path("shared-" + std::to_string(round) + ".sqlite");
    std::vector<Child> children;
    for (int writer = 0; writer < kWriters; ++writer) {
      const fs::path err = Path("stderr-" + std::to_string(writer));
      children.push_back(StartProgram(RenderArgs(file, store), zelmtest::kNullDevice, err));
    }
    for (int writer = 0; writer < kWriters; ++writer) {
      const fs::path err = Path("stderr-" + std::to_string(writer));
      const Outcome outcome = WaitForProgram(children[static_cast<std::size_t>(writer)],
                                             milliseconds(60000), zelmtest::kNullDevice, err);
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      // Nothing failed: the one line is the note that no host profile was given.
      EXPECT_EQ(outcome.err.rfind("whatsnew: render: no --host profile was given", 0), 0u)
          << outcome.err;
      EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
    const StoreContents contents = ReadStore(store);
    ExpectWholeStore(contents, {complete});
    EXPECT_EQ(contents.entries.size(), 3u);
  }
}

}  // namespace
