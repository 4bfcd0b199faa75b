// The classes of a loaded list: what fresh objects hold and how copies share.
#include <gtest/gtest.h>

#include "LibraryTestSupport.h"
#include "zelmcore/HostConfig.h"

namespace libtest {
namespace {

using zelmtest::ToStd;
using zelmtest::U8;

// Only the description varies between calls. The salience and the address stay empty, so attaching
// such a change leaves the item's own address and override as they were.
std::shared_ptr<FeatureListDetail> Detail(const std::string& description) {
  return std::make_shared<FeatureListDetail>(U8(description), U8("25.2"), U8("misc"), U8(""),
                                             U8(""), U8(""), U8(""), U8(""), U8(""), U8(""));
}

// The item is a probe because the key constants are protected. The test reads the same five texts
// twice, through the accessors and through the field map, so a getter wired to the wrong key shows
// up.
TEST(FeatureListItemTest, FreshItemHoldsItsArgumentsAndEmptyFields) {
  const ItemProbe item(U8("ZELM-1"), "betaKey", U8("Name"), U8("Description"),
                       zelm::feature::kVisibilityDefault);
  EXPECT_EQ(ToStd(item.GetFeatureJiraIDKey()), "ZELM-1");
  EXPECT_EQ(item.GetBetaFeatureInternalKey(), "betaKey");
  EXPECT_EQ(ToStd(item.GetFeatureName()), "Name");
  EXPECT_EQ(ToStd(item.GetFeatureDescription()), "Description");
  EXPECT_EQ(ToStd(item.GetFeatureViewMoreURL()), "");
  EXPECT_EQ(ToStd(item.GetFeaturePrefsUI()), "");
  EXPECT_EQ(ToStd(item.GetCustomRatingStr()), "");
  EXPECT_TRUE(item.GetAllChanges().empty());
  EXPECT_FALSE(item.IsItemInternalOverride());
  EXPECT_EQ(item.GetVisibility(), zelm::feature::kVisibilityDefault);

  // Exactly the five fields, under the constants' values.
  EXPECT_EQ(ItemProbe::kKeyFeatureName, "kFeatureName");
  EXPECT_EQ(ItemProbe::kKeyFeatureDescription, "kFeatureDescription");
  EXPECT_EQ(ItemProbe::kKeyFeatureViewMoreURL, "kFeatureViewMoreURL");
  EXPECT_EQ(ItemProbe::kKeyFeaturePrefsUI, "kFeaturePrefsUI");
  EXPECT_EQ(ItemProbe::kKeyCustomRatingRequestStr, "kCustomRatingRequestStr");
  const auto& fields = item.GetFields();
  // The size closes the set: five keys are found below and the map holds five, so no further field
  // can hide in it. A missing key would make at() throw and fail the test.
  EXPECT_EQ(fields.size(), 5u);
  EXPECT_EQ(ToStd(fields.at("kFeatureName")), "Name");
  EXPECT_EQ(ToStd(fields.at("kFeatureDescription")), "Description");
  EXPECT_EQ(ToStd(fields.at("kFeatureViewMoreURL")), "");
  EXPECT_EQ(ToStd(fields.at("kFeaturePrefsUI")), "");
  EXPECT_EQ(ToStd(fields.at("kCustomRatingRequestStr")), "");
}

TEST(FeatureListItemTest, SetCustomRatingStrChangesThatFieldOnly) {
  FeatureListItem item(U8("ZELM-1"), "", U8("Name"), U8("Description"),
                       zelm::feature::kVisibilityDefault);
  item.SetCustomRatingStr(U8("How do you like it?"));
  EXPECT_EQ(ToStd(item.GetCustomRatingStr()), "How do you like it?");
  EXPECT_EQ(ToStd(item.GetFeatureName()), "Name");
  EXPECT_EQ(ToStd(item.GetFeatureDescription()), "Description");
  EXPECT_EQ(ToStd(item.GetFeatureViewMoreURL()), "");
  EXPECT_EQ(ToStd(item.GetFeaturePrefsUI()), "");
  // An empty text is an ordinary value here and brings the field back to what a fresh item holds.
  item.SetCustomRatingStr(U8(""));
  EXPECT_EQ(ToStd(item.GetCustomRatingStr()), "");
}

// The odd numbers guard against loose comparisons. A plain truth test would hide -1 and 2, and a
// value narrowed to one byte would hide 257, whose low byte is 1.
TEST(FeatureListItemTest, HiddenByDefaultOnlyForVisibilityOne) {
  struct Case {
    const char* name;
    std::int32_t visibility;
    bool hidden;
  } cases[] = {
      {"default", 0, false},    {"hidden by default", 1, true}, {"two", 2, false},
      {"minus one", -1, false}, {"large", 0x7fffffff, false},   {"257", 257, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FeatureListItem item(U8("K"), "", U8(""), U8(""),
                               static_cast<zelm::feature::VisibilityInAllClientApps>(c.visibility));
    EXPECT_EQ(item.IsHiddenByDefault(), c.hidden);
  }
}

TEST(FeatureListItemTest, CopiesShareChangeLinesButNotFields) {
  ItemProbe original(U8("ZELM-1"), "beta", U8("Name"), U8(""), zelm::feature::kVisibilityDefault);
  // A change is attached before the copy is made, so there is a shared object to compare
  // afterwards.
  original.AddFeatureDetail(Detail("first"));
  FeatureListItem copy(original);
  ASSERT_EQ(copy.GetAllChanges().size(), 1u);
  // The pointers are compared, not the texts: both items hold the very same change object, so a
  // mark set on it through one item is seen through the other.
  EXPECT_EQ(copy.GetAllChanges()[0].get(), original.GetAllChanges()[0].get());

  // The fields, unlike the change lines, belong to each copy. Writing the copy's rating text
  // leaves the original's at "".
  copy.SetCustomRatingStr(U8("copy only"));
  EXPECT_EQ(ToStd(original.GetCustomRatingStr()), "");

  // The target starts with another key, no beta key and no changes, so each value checked after
  // the assignment must have come from the original.
  FeatureListItem assigned(U8("OTHER"), "", U8(""), U8(""), zelm::feature::kVisibilityDefault);
  assigned = original;
  EXPECT_EQ(ToStd(assigned.GetFeatureJiraIDKey()), "ZELM-1");
  EXPECT_EQ(assigned.GetBetaFeatureInternalKey(), "beta");
  ASSERT_EQ(assigned.GetAllChanges().size(), 1u);
  EXPECT_EQ(assigned.GetAllChanges()[0].get(), original.GetAllChanges()[0].get());
}

// All ten arguments are strings, so the compiler can't notice two that are swapped. The distinct
// values with the prefixes a to j make a swap visible.
TEST(FeatureListDetailTest, FreshDetailHoldsItsTenArgumentsInOrder) {
  const FeatureListDetail detail(U8("a-description"), U8("b-version"), U8("c-epic"), U8("d-story"),
                                 U8("e-salience"), U8("f-first"), U8("g-platform"),
                                 U8("h-feedback"), U8("i-url"), U8("j-sha"));
  EXPECT_FALSE(detail.HasUnknownGroupingID());
  EXPECT_FALSE(detail.HasDuplicateViewMoreURL());

  // A row ties together a key constant, its spelled-out name, the constructor argument and the
  // accessor. The loop can then check that the map and the accessor lead to the same value.
  struct Case {
    const std::string& key;
    const char* name;
    const char* value;
    const UTF8String& accessor;
  } cases[] = {
      {FeatureListDetail::kKeyDescription, "kDescription", "a-description",
       detail.GetDescription()},
      {FeatureListDetail::kKeyVersionAdded, "kVersionAdded", "b-version", detail.GetVersionAdded()},
      {FeatureListDetail::kKeyJIRAEpicID, "kJIRAEpicID", "c-epic", detail.GetJIRAEpicID()},
      {FeatureListDetail::kKeyJIRAStoryBugTaskID, "kJIRAStoryBugTaskID", "d-story",
       detail.GetJIRAStoryBugTaskID()},
      {FeatureListDetail::kKeySalienceOptional, "kSalienceOptional", "e-salience",
       detail.GetSalience()},
      {FeatureListDetail::kKeyRelevantFirstVersionOptional, "kRelevantFirstVersionOptional",
       "f-first", detail.GetRelevantFirstVersion()},
      {FeatureListDetail::kKeyRelevantPlatformOptional, "kRelevantPlatformOptional", "g-platform",
       detail.GetRelevantPlatform()},
      {FeatureListDetail::kKeyRequestFeedbackOptional, "kRequestFeedbackOptional", "h-feedback",
       detail.GetRequestFeedback()},
      {FeatureListDetail::kKeyViewMoreURL, "kViewMoreURL", "i-url", detail.GetViewMoreURL()},
      {FeatureListDetail::kKeySHANum, "kSHANum", "j-sha", detail.GetSHANum()},
  };
  EXPECT_EQ(detail.GetFields().size(), 10u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.key, c.name);
    EXPECT_EQ(ToStd(detail.GetFields().at(c.name)), c.value);
    EXPECT_EQ(ToStd(c.accessor), c.value);
  }
}

// The two marks are independent: the second is checked while only the first is set, and an empty
// address alone sets neither.
TEST(FeatureListDetailTest, MarkSettersStoreTheirValue) {
  FeatureListDetail detail(U8(""), U8(""), U8(""), U8(""), U8(""), U8(""), U8(""), U8(""), U8(""),
                           U8(""));
  detail.SetUnknownGroupingID(true);
  EXPECT_TRUE(detail.HasUnknownGroupingID());
  EXPECT_FALSE(detail.HasDuplicateViewMoreURL());
  detail.SetDuplicateViewMoreURL(true);
  EXPECT_TRUE(detail.HasDuplicateViewMoreURL());
}

// Copy construction and assignment are checked side by side. Both copy the map of pointers but not
// the items behind them.
TEST(FeatureListDataTest, CopiesShareTheirItems) {
  RegisterFeature("alpha", "ZELM-1", "Alpha");
  LoadedList loaded(kHeader);
  const FeatureListData copy(loaded.List());
  // With empty functions this list works on the debug database until the assignment replaces its
  // state with that of the loaded list.
  FeatureListData assigned{UTF8String(), GetFunction(), SetFunction()};
  assigned = loaded.List();

  // The cast gives both elements the type of a pointer to const. Without it the braced list would
  // mix two pointer types and its element type could not be deduced.
  for (const FeatureListData* other : {&copy, static_cast<const FeatureListData*>(&assigned)}) {
    EXPECT_EQ(Keys(other->GetOrderedFeatureKeys()), loaded.Order());
    // Equal sizes together with the lookup of each original key below prove that both maps have
    // the same keys.
    ASSERT_EQ(other->GetFeatureItems().size(), loaded.List().GetFeatureItems().size());
    for (const auto& [key, item] : loaded.List().GetFeatureItems()) {
      SCOPED_TRACE(ToStd(key));
      EXPECT_EQ(other->GetFeatureItems().at(key).get(), item.get());
    }
  }
  // The copy is const, but its map holds pointers to items that can still be changed. The write
  // therefore reaches the one shared item, and the loaded list reads it back.
  copy.GetFeatureItems().at(U8("ZELM-1"))->SetCustomRatingStr(U8("via the copy"));
  EXPECT_EQ(ToStd(loaded.Item("ZELM-1").GetCustomRatingStr()), "via the copy");
}

TEST(FeatureListDataTest, CopyKeepsVersionsAndStoreFunctions) {
  zelm::config::SetClientVersion(U8("25.2"));
  zelm::config::SetClientBuildNumber(U8("45"));
  LoadedList loaded(kHeader);
  // The host's version changes between loading and copying, so the copy shows whether it takes
  // over the stored string or asks the host again. The stored one is "25.2" padded to "25.2.0"
  // with build "45" added.
  zelm::config::SetClientVersion(U8("26.0"));
  FeatureListData copy(loaded.List());
  EXPECT_EQ(ToStd(copy.GetCurrentAppVersion()), "25.2.0.45");

  // The copy reads through the original's get function.
  loaded.store.calls.clear();
  copy.RefreshInternalSeenState();
  // The log was cleared because loading had already recorded its reads. One refresh makes three:
  // the last version, all versions and the seen items.
  EXPECT_EQ(loaded.store.calls.size(), 3u);
}

TEST(FeatureListDataTest, NoBuiltItemHasAPreferencesUIField) {
  RegisterFeature("alpha", "ZELM-1", "Alpha");
  RegisterFeature("beta", "ZELM-2", "Beta");
  // The row keeps its default version and message. Its address is a usable one, so the test also
  // covers an item whose changes carry a link.
  Row row;
  row.grouping = "ZELM-1";
  row.url = "https://example.com/thread";
  LoadedList loaded(kHeader + row.Csv() + "\n");
  for (const auto& [key, item] : loaded.List().GetFeatureItems()) {
    SCOPED_TRACE(ToStd(key));
    EXPECT_EQ(ToStd(item->GetFeaturePrefsUI()), "");
  }
}

}  // namespace
}  // namespace libtest
