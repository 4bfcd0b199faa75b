// Writes held on the list until the host commits them: a store whose save
// fails at the commit leaves the news new at the next start, and a panel
// never shown (the list freed or its writes discarded) records nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "CApiSupport.h"
#include "TestSupport.h"
#include "zelmcore/DebugDatabase.h"

namespace {

using capitest::kPanel;
using capitest::RegisterTagging;

const std::string& kText = capitest::TaggingText();

// The host's store; a failing save fails with the host's own error.
struct HostStore : capitest::FailingStore {
  HostStore() { failure = ZWN_ERROR_IO; }
};

capitest::List LoadHeld(HostStore& host) {
  const zwn_store callbacks = host.Callbacks();
  zwn_list* list = nullptr;
  EXPECT_EQ(zwn_list_load_with(kText.data(), kText.size(), &callbacks, ZWN_LOAD_HOLD_WRITES, &list),
            ZWN_OK)
      << zwn_last_error();
  return capitest::List(list);
}

// Whether a new start of the host, with the store as it stands, has news.
bool NewsAtTheNextStart(HostStore& host) {
  const zwn_store callbacks = host.Callbacks();
  const capitest::List list = capitest::Load(kText, &callbacks);
  int answer = -1;
  EXPECT_EQ(zwn_list_is_anything_new(list.get(), kPanel, &answer), ZWN_OK);
  return answer == 1;
}

TEST(CApiHeldWrites, AStoreWhoseSaveFailsAtTheCommitLeavesTheNewsNew) {
  RegisterTagging();
  HostStore host;
  const capitest::List list = LoadHeld(host);
  capitest::Show(list.get(), kPanel);
  EXPECT_EQ(host.sets, 0) << "the display's writes are held";
  EXPECT_EQ(zwn_list_has_held_writes(list.get()), 1);
  // The list reads its own held writes back: after a refresh it has seen
  // what it showed.
  ASSERT_EQ(zwn_list_refresh(list.get()), ZWN_OK);
  int answer = -1;
  ASSERT_EQ(zwn_list_is_anything_new(list.get(), kPanel, &answer), ZWN_OK);
  EXPECT_EQ(answer, 0);

  host.failingSets = true;
  EXPECT_EQ(zwn_list_commit(list.get()), ZWN_ERROR_STORE);
  EXPECT_NE(std::string(zwn_last_error()).find("still held"), std::string::npos)
      << zwn_last_error();
  EXPECT_EQ(zwn_list_has_held_writes(list.get()), 1);
  host.failingSets = false;
  EXPECT_TRUE(host.values.empty());
  EXPECT_TRUE(NewsAtTheNextStart(host)) << "the failed save recorded nothing";

  // The writes stayed held: a later commit hands them over.
  ASSERT_EQ(zwn_list_commit(list.get()), ZWN_OK) << zwn_last_error();
  EXPECT_EQ(zwn_list_has_held_writes(list.get()), 0);
  EXPECT_EQ(host.values.size(), 3u);
  EXPECT_FALSE(NewsAtTheNextStart(host));
  const int sets = host.sets;
  ASSERT_EQ(zwn_list_commit(list.get()), ZWN_OK);
  EXPECT_EQ(host.sets, sets) << "nothing held, nothing written";
}

TEST(CApiHeldWrites, APanelNeverShownRecordsNothing) {
  RegisterTagging();
  struct Case {
    const char* name;
    bool discard;  // else the list is freed
  } cases[] = {{"the list freed", false}, {"the writes discarded", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostStore host;
    {
      capitest::List list = LoadHeld(host);
      capitest::Show(list.get(), kPanel);
      ASSERT_EQ(zwn_list_mark_rated(list.get(), "ZELM-1", 6), ZWN_OK);
      if (c.discard) {
        ASSERT_EQ(zwn_list_discard(list.get()), ZWN_OK);
        EXPECT_EQ(zwn_list_has_held_writes(list.get()), 0);
        // The list forgot what the dropped display recorded: it has news.
        int answer = -1;
        ASSERT_EQ(zwn_list_is_anything_new(list.get(), kPanel, &answer), ZWN_OK);
        EXPECT_EQ(answer, 1);
        ASSERT_EQ(zwn_list_commit(list.get()), ZWN_OK);
      }
    }
    EXPECT_EQ(host.sets, 0);
    EXPECT_TRUE(NewsAtTheNextStart(host));
  }
}

TEST(CApiHeldWrites, TheDebugDatabaseAsStoreIsHeldToo) {
  RegisterTagging();
  zwn_list* list = nullptr;
  ASSERT_EQ(zwn_list_load_with(kText.data(), kText.size(), nullptr, ZWN_LOAD_HOLD_WRITES, &list),
            ZWN_OK);
  const capitest::List held(list);
  capitest::Show(held.get(), kPanel);
  EXPECT_EQ(zelm::DebugDatabase::Instance().GetEntry("WhatsNew.AllSeenItems"), "");
  ASSERT_EQ(zwn_list_commit(held.get()), ZWN_OK);
  EXPECT_NE(zelm::DebugDatabase::Instance().GetEntry("WhatsNew.AllSeenItems"), "");
}

}  // namespace
