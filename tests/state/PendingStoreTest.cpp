// Writes held by a PendingStore until the host commits them: what reaches
// the host's store, when, and what a failed or skipped commit leaves.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "StateSupport.h"
#include "zelmcore/HostConfig.h"
#include "zelmwhatsnew/PendingStore.h"

namespace {

using namespace statetest;
using zelmtest::RecordingStore;
using zelmtest::ToStd;
using zelmtest::U8;
using zelmwhatsnew::PendingStore;
using zelmwhatsnew::PendingWrite;

const UTF8String kText =
    WhatsNewText({Row{.version = "25.2", .grouping = "MISC", .message = "A misc change"},
                  Row{.version = "25.2", .grouping = "BUGFIX", .message = "A fix"}});

const Flags kNewOnly(zelmwhatsnew::kFlagNewChangesOnly);

// A host store that saves a batch at once and can be told to fail.
struct BatchStore {
  RecordingStore store;
  bool fail = false;
  bool throws = false;
  int commits = 0;

  PendingStore Pending() {
    return PendingStore(GetFrom(store), [this](std::span<const PendingWrite> writes) {
      ++commits;
      if (throws) throw std::runtime_error("disk full");
      if (fail) return false;
      for (const PendingWrite& write : writes) store.Set(write.key, write.value);
      return true;
    });
  }
};

// A display on a list over the pending store; the text is discarded.
void Display(FeatureListData& list) {
  zelmwhatsnew::StyleMap runs;
  list.GetFormattedTextForDisplay(kNewOnly, UTF16String(), runs, nullptr);
}

// Whether a list freshly loaded from the host's store, as at the next start,
// has anything new to show.
bool NewAtNextStart(RecordingStore& store) {
  const FeatureListData list(kText, GetFrom(store), SetInto(store));
  return list.IsAnythingNew(kNewOnly);
}

class PendingStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { zelm::config::SetClientVersion(U8("25.2")); }
};

TEST_F(PendingStoreTest, FailedSaveAtCommitLeavesTheNewsNew) {
  struct Case {
    const char* name;
    bool returnsFalse;
    bool throws;
    const char* error;
  } cases[] = {
      {"save returns false", true, false, "the store's commit function reported failure"},
      {"save throws", false, true, "disk full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchStore host;
    host.fail = c.returnsFalse;
    host.throws = c.throws;
    PendingStore pending = host.Pending();
    FeatureListData list(kText, pending.Getter(), pending.Setter());
    ASSERT_TRUE(list.IsAnythingNew(kNewOnly));
    Display(list);
    EXPECT_FALSE(pending.Commit());
    EXPECT_EQ(pending.LastError(), c.error);
    EXPECT_EQ(host.commits, 1);
    EXPECT_TRUE(host.store.values.empty());
    EXPECT_TRUE(pending.HasPendingWrites());
    EXPECT_TRUE(NewAtNextStart(host.store));

    // The writes stayed: a retry that succeeds stores them.
    host.fail = host.throws = false;
    EXPECT_TRUE(pending.Commit());
    EXPECT_EQ(pending.LastError(), "");
    EXPECT_FALSE(pending.HasPendingWrites());
    EXPECT_FALSE(NewAtNextStart(host.store));
  }
}

TEST_F(PendingStoreTest, ADisplayNeverShownRecordsNothing) {
  struct Case {
    const char* name;
    bool discard;  // else the pending store is just dropped
  } cases[] = {{"discarded", true}, {"dropped", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchStore host;
    {
      PendingStore pending = host.Pending();
      FeatureListData list(kText, pending.Getter(), pending.Setter());
      Display(list);
      EXPECT_TRUE(pending.HasPendingWrites());
      if (c.discard) {
        pending.Discard();
        EXPECT_FALSE(pending.HasPendingWrites());
        EXPECT_TRUE(pending.Commit());  // nothing to hand over
      }
    }
    EXPECT_EQ(host.commits, 0);
    EXPECT_TRUE(host.store.values.empty());
    EXPECT_TRUE(NewAtNextStart(host.store));
  }
}

// The library's writes are those a direct store receives, in its order;
// they reach the host only at the commit, and until then the list reads them
// back as a direct store would give them.
TEST_F(PendingStoreTest, HoldsTheListsOwnWritesAndAnswersFromThem) {
  RecordingStore direct;
  FeatureListData directList(kText, GetFrom(direct), SetInto(direct));
  Display(directList);
  directList.RefreshInternalSeenState();

  RecordingStore host;
  PendingStore pending(GetFrom(host), SetInto(host));
  FeatureListData list(kText, pending.Getter(), pending.Setter());
  Display(list);
  EXPECT_EQ(SetCalls(host), std::vector<std::string>{});
  std::vector<std::string> pendingKeys;
  for (const PendingWrite& write : pending.PendingWrites()) pendingKeys.push_back(ToStd(write.key));
  EXPECT_EQ(pendingKeys,
            (std::vector<std::string>{"WhatsNew.AllSeenItems", "WhatsNew.LastVersionSeenWhatsNew",
                                      "WhatsNew.AllVersionSeenWhatsNew"}));
  list.RefreshInternalSeenState();
  EXPECT_EQ(list.GetSeenGuids(), directList.GetSeenGuids());
  EXPECT_EQ(list.IsAnythingNew(kNewOnly), directList.IsAnythingNew(kNewOnly));

  // A second display replaces the pending values and keeps their order.
  Display(list);
  EXPECT_EQ(pending.PendingWrites().size(), 3u);
  ASSERT_TRUE(pending.Commit());
  EXPECT_EQ(SetCalls(host), SetCalls(direct));
  EXPECT_EQ(host.values, direct.values);
}

TEST_F(PendingStoreTest, AStoreThatWritesKeyByKeyKeepsEveryWriteWhenOneFails) {
  RecordingStore host;
  int sets = 0;
  PendingStore pending(GetFrom(host), [&](const UTF8String& key, const UTF8String& value) {
    if (++sets == 2) throw std::runtime_error("settings file is read-only");
    host.Set(key, value);
  });
  FeatureListData list(kText, pending.Getter(), pending.Setter());
  Display(list);
  EXPECT_FALSE(pending.Commit());
  EXPECT_EQ(pending.LastError(), "settings file is read-only");
  EXPECT_EQ(pending.PendingWrites().size(), 3u);
  EXPECT_TRUE(pending.Commit());
  EXPECT_EQ(SetCalls(host).size(), 4u);  // the first write, then all three again
  EXPECT_FALSE(NewAtNextStart(host));
}

TEST_F(PendingStoreTest, FunctionsOutliveThePendingStore) {
  RecordingStore host;
  zelmwhatsnew::GetFunction get;
  zelmwhatsnew::SetFunction set;
  {
    PendingStore pending(GetFrom(host), SetInto(host));
    get = pending.Getter();
    set = pending.Setter();
  }
  set(U8("k"), U8("v"));
  EXPECT_EQ(ToStd(get(U8("k"))), "v");
  EXPECT_TRUE(host.values.empty());
}

TEST_F(PendingStoreTest, RefusesEmptyFunctions) {
  RecordingStore host;
  EXPECT_THROW(PendingStore(zelmwhatsnew::GetFunction(), SetInto(host)), std::invalid_argument);
  EXPECT_THROW(PendingStore(GetFrom(host), zelmwhatsnew::SetFunction()), std::invalid_argument);
  EXPECT_THROW(PendingStore(GetFrom(host), zelmwhatsnew::CommitFunction()), std::invalid_argument);
}

}  // namespace
