// What a display call records: the seen identities of what it showed, and
// the three store writes that end every call.
#include <gtest/gtest.h>

#include <stdexcept>

#include "DisplaySupport.h"
#include "list/FeatureListDetail.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmcore/HostConfig.h"

namespace displaytest {
namespace {

using zelmtest::ToStd;
using zelmtest::U8;
using zelmwhatsnew::GuidSet;
using zelmwhatsnew::kStyleMessage;

using BookkeepingTest = DisplayTest;

// Only one change of this text can show in the normal mode: ZELM-1's second row has no message,
// and ZELM-2 belongs to a feature that RegisterFeatures leaves neither enabled nor available.
UTF8String OneFeatureText() {
  return WhatsNewText({
      {.version = "25.2", .grouping = "ZELM-1", .message = "New thing"},
      // Without a message this change is not shown in the normal mode.
      {.version = "25.2", .grouping = "ZELM-1", .request = "Rate it"},
      {.version = "25.2", .grouping = "ZELM-2", .message = "Hidden thing"},
  });
}

void RegisterFeatures() {
  Register("betaA", "ZELM-1", u"Alpha", u"Alpha desc", 0, true);
  Register("betaB", "ZELM-2", u"Beta", u"Beta desc", 0, false, false);  // never shown
}

// The identities that showing ZELM-1 in the normal mode records.
GuidSet ShownIdentities(const FeatureListData& data) {
  // Takes the item's own identity and that of its first change alone, so it holds only while the
  // row with the message stays first and is the single shown change of ZELM-1.
  const auto& item = data.GetFeatureItems().at(U8("ZELM-1"));
  return {item->GetItemSeenGuid(), item->GetAllChanges().front()->GetChangeSeenGuid()};
}

TEST_F(BookkeepingTest, ThreeWritesEndEveryCall) {
  struct Case {
    const char* name;
    bool withFeatures;
    bool logging;
    unsigned char flags;
    bool showsFeature;
  } cases[] = {
      {"normal mode, item shown", true, true, 0x00, true},
      {"normal mode, nothing shown", false, true, 0x00, false},
      {"rating mode, nothing to rate", true, true, 0x10, false},
      {"rating mode, analytics disabled", true, false, 0x10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so what an earlier case registered must not reach the next:
    // "nothing shown" depends on no feature being registered.
    zelmtest::ResetStandIns();
    zelm::config::SetClientVersion(U8("25.2"));
    zelm::config::SetClientBuildNumber(U8("45"));
    zelm::config::SetUsageLogging(c.logging);
    if (c.withFeatures) RegisterFeatures();
    // The stored versions must be in place before Load, because the list takes the last seen
    // version from the store then, not during the display call.
    store = {};
    store.values[U8(kLastVersionKey)] = U8("24.1.0.7");
    store.values[U8(kAllVersionsKey)] = U8("24.1.0.7");
    Load(OneFeatureText());

    Show(c.flags);

    const GuidSet expected = c.showsFeature ? ShownIdentities(*data) : GuidSet{};
    EXPECT_EQ(GuidTexts(data->GetNewlySeenGuids()), GuidTexts(expected));
    const std::vector<std::string> calls = Calls();
    // Calls() starts after Load, so the count leaves out the reads of loading and shows that the
    // display call itself makes no other store call. The order of the three writes is fixed as
    // well.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].rfind(std::string("set ") + kSeenItemsKey + "=", 0), 0u);
    // When nothing is shown the list has no elements, but the write still takes place.
    EXPECT_EQ(ListElements(SetValue(0)), GuidTexts(expected));
    EXPECT_EQ(calls[1], std::string("set ") + kLastVersionKey + "=25.2.0.45");
    EXPECT_EQ(calls[2].rfind(std::string("set ") + kAllVersionsKey + "=", 0), 0u);
    // The current version, 25.2 with build 45, joins the stored one as 25.2.0.45. A multiset
    // ignores the order of the elements but would reveal a version written twice.
    EXPECT_EQ(ListElements(SetValue(2)), (std::multiset<std::string>{"24.1.0.7", "25.2.0.45"}));
    // The loaded versions stay until the next refresh.
    EXPECT_EQ(ToStd(data->GetLastSeenAppVersion()), "24.1.0.7");
  }
}

TEST_F(BookkeepingTest, SecondCallGivesTheSameTextAndKeepsTheFirstIdentities) {
  RegisterFeatures();
  Load(OneFeatureText());

  const UTF16String first = Show(0, u"--");
  const std::string firstStyles = DescribeStyles(styles);
  const std::multiset<std::string> firstSeen = ListElements(SetValue(0));
  // Without this, SetValue(0) would again return the first call's write and the comparison below
  // would prove nothing.
  ClearCalls();
  const UTF16String second = Show(0, u"--");

  EXPECT_TRUE(ToU16(first) == ToU16(second));
  EXPECT_EQ(DescribeStyles(styles), firstStyles);
  EXPECT_EQ(firstSeen, GuidTexts(ShownIdentities(*data)));
  // Equal multisets mean that showing the same item again adds no second copy of its identities.
  EXPECT_EQ(ListElements(SetValue(0)), firstSeen);

  // A call that shows nothing still writes what the earlier calls recorded.
  ClearCalls();
  Show(0x10);
  ASSERT_EQ(Calls().size(), 3u);
  EXPECT_EQ(ListElements(SetValue(0)), firstSeen);
}

TEST_F(BookkeepingTest, RecordedIdentitiesCountAsSeenOnlyAfterARefresh) {
  RegisterFeatures();
  Load(OneFeatureText());

  const UTF16String first = Show(0x01);
  // The first call has already recorded and written the identities, but the list still judges by
  // the seen state it loaded, so the item counts as new and is shown again.
  EXPECT_TRUE(data->IsAnythingNew(Flags(0x01)));
  const UTF16String second = Show(0x01);
  EXPECT_TRUE(ToU16(first) == ToU16(second));
  EXPECT_NE(ToStd(first).find("New thing"), std::string::npos);

  // The refresh moves the recorded identities into the seen state: the newly seen set is empty
  // afterwards, and with flag 0x01 the item drops out of the display.
  data->RefreshInternalSeenState();
  EXPECT_TRUE(data->GetNewlySeenGuids().empty());
  EXPECT_FALSE(data->IsAnythingNew(Flags(0x01)));
  const UTF16String third = Show(0x01);

  // The whole text is now the heading and the caught-up line; any trace of the item would fail the
  // comparison.
  Expected e;
  e.Styled(kStyleMessage, u"\n\tChanges since last opened in v1.0.0.0\n\n")
      .Styled(kStyleMessage, kCaughtUp);
  ExpectDisplay(third, styles, e);
}

// The writes come after the whole text: a set function that fails on its
// first write sees that write only, and the style map, the copies and the
// recorded identities are already complete.
TEST_F(BookkeepingTest, WritesComeAfterTheWholeText) {
  RegisterFeatures();
  Load(OneFeatureText());
  Show(0, u"--");
  const std::string referenceStyles = DescribeStyles(styles);

  // The list's two functions capture this store by reference, so it is declared before the list
  // and outlives it.
  zelmtest::RecordingStore failing;
  FeatureListData list(
      OneFeatureText(), [&](const UTF8String& key) { return failing.Get(key); },
      [&](const UTF8String& key, const UTF8String& value) {
        // The value is recorded before the throw, so the failed write still counts: one call in
        // the log means that the first failure ended the writing.
        failing.Set(key, value);
        throw std::runtime_error("store is full");
      });
  failing.calls.clear();
  StyleMap failedStyles;
  auto failedShown = std::make_shared<ItemMap>();

  // The exception leaves the display call, so its text is lost to the caller; the checks below
  // look at the outputs passed by reference and at the list's own state instead.
  EXPECT_THROW(list.GetFormattedTextForDisplay(Flags(0), u"--", failedStyles, failedShown),
               std::runtime_error);

  ASSERT_EQ(failing.calls.size(), 1u);
  EXPECT_EQ(failing.calls[0].rfind(std::string("set ") + kSeenItemsKey + "=", 0), 0u);
  EXPECT_EQ(DescribeStyles(failedStyles), referenceStyles);
  EXPECT_EQ(failedShown->size(), 1u);
  // The identities stay recorded in the list although the store refused them.
  EXPECT_EQ(GuidTexts(list.GetNewlySeenGuids()), GuidTexts(ShownIdentities(list)));
}

TEST_F(BookkeepingTest, OutputsStartEmptyAndShownItemsMayBeAbsent) {
  RegisterFeatures();
  Load(OneFeatureText());
  const UTF16String withMap = Show(0);
  const std::string expectedStyles = DescribeStyles(styles);

  // The map goes in with old runs under two styles. Its description must equal that of the earlier
  // display, so neither old run may survive next to the new ones.
  StyleMap stale;
  stale[zelmwhatsnew::kStyleSeparator].push_back({{1, 2}, u"stale"});
  stale[kStyleMessage].push_back({{3, 4}, u"stale"});
  const UTF16String withoutMap = data->GetFormattedTextForDisplay(Flags(0), u"", stale, nullptr);
  EXPECT_TRUE(ToU16(withoutMap) == ToU16(withMap));
  EXPECT_EQ(DescribeStyles(stale), expectedStyles);

  // The old entry points to a real item under a wrong key; a size of 1 with ZELM-1 present shows
  // that the map was emptied before it was filled.
  auto items = std::make_shared<ItemMap>();
  (*items)[U8("STALE")] = data->GetFeatureItems().at(U8("ZELM-1"));
  data->GetFormattedTextForDisplay(Flags(0), u"", stale, items);
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ(items->count(U8("ZELM-1")), 1u);
}

}  // namespace
}  // namespace displaytest
