// Items from the beta feature registry, the section items, the debug
// switches, and the order the bubbling of unlocked features gives.
#include <gtest/gtest.h>

#include "LibraryTestSupport.h"
#include "list/BetaFeatureItems.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmcore/DebugDatabase.h"
#include "zelmcore/Localizer.h"

namespace libtest {
namespace {

using zelm::feature::FeatureStage;
using zelmtest::ToStd;
using zelmtest::U16;
using zelmtest::U8;
using Strings = std::vector<std::string>;

// The numbers in these names only label the stages for the case tables below. Values outside the
// four, such as 9, 7 and -1, are cast to the enum where a test needs a stage the library has no
// name for.
const FeatureStage kStage0 = zelm::feature::kFeatureStagePublicBeta;
const FeatureStage kStage1 = zelm::feature::kFeatureStageInternal;
const FeatureStage kStage2 = zelm::feature::kFeatureStageInDevelopment;
const FeatureStage kStage3 = zelm::feature::kFeatureStageReleased;

// The exact keys under which the debug switch test stores its entries. That test also compares
// these two pointers to tell which switch it is working on, so it has to loop over these constants
// and not over copies of their text.
const char* const kOffSwitch = "zelmappsupport.betafeature.SimulateShowingAllOffFeaturesInWhatsNew";
const char* const kUnlockSwitch =
    "zelmappsupport.betafeature.SimulateShowingAllUnlockCodesInWhatsNew";

// Runs only the registry merge, without a file and without bubbling, so the result is the plain
// sorted order with the sections behind it. LoadedList shows the order after a whole load instead,
// where "UNREVIEWED" has already moved to the front.
Strings MergedOrder() {
  zelmtest::RecordingStore store;
  ListProbe probe(GetFrom(store), SetInto(store));
  probe.ParseBetaFeatures();
  return Keys(probe.GetOrderedFeatureKeys());
}

// Builds an item by hand for the tests that insert items without the merge. The betaKey ties the
// item to a registry entry when bubbling asks whether it is unlocked; a key that no entry has
// leaves the item in its place.
std::shared_ptr<FeatureListItem> NewItem(const std::string& key, const std::string& betaKey,
                                         const std::string& name = "") {
  return std::make_shared<FeatureListItem>(U8(key), betaKey, U8(name), U8(""),
                                           zelm::feature::kVisibilityDefault);
}

TEST(BetaMergeTest, EmptyRegistryGivesTheFourSections) {
  // A translation for the "MISC" name is set on purpose: the names expected below are still the
  // whole "$$$/...=..." strings, so the merge must keep the untranslated string in the item and
  // not look it up.
  zelm::Localizer::Get().SetTranslations(
      {{U8("zelmwhatsnew/SectionKey/Miscellaneous"), U8("Verschiedenes")}});
  zelmtest::RecordingStore store;
  ListProbe probe(GetFrom(store), SetInto(store));
  probe.ParseBetaFeatures();
  EXPECT_EQ(Keys(probe.GetOrderedFeatureKeys()),
            (Strings{"MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"}));
  struct Case {
    const char* key;
    const char* name;
  } cases[] = {
      {"MISC", "$$$/zelmwhatsnew/SectionKey/Miscellaneous=Miscellaneous"},
      {"BUGFIX", "$$$/zelmwhatsnew/SectionKey/BugFixes=Bug fixes"},
      {"INTERNAL", "$$$/zelmwhatsnew/SectionKey/Internal=Internal notes"},
      {"UNREVIEWED", "$$$/zelmwhatsnew/SectionKey/Unreviewed=Unreviewed"},
  };
  ASSERT_EQ(probe.GetFeatureItems().size(), 4u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const FeatureListItem& item = *probe.GetFeatureItems().at(U8(c.key));
    EXPECT_EQ(ToStd(item.GetFeatureJiraIDKey()), c.key);
    EXPECT_EQ(ToStd(item.GetFeatureName()), c.name);
    EXPECT_EQ(ToStd(item.GetFeatureDescription()), "");
    EXPECT_EQ(item.GetBetaFeatureInternalKey(), "");
    EXPECT_EQ(item.GetVisibility(), zelm::feature::kVisibilityDefault);
    EXPECT_TRUE(item.GetAllChanges().empty());
  }

  // Loading an empty text still runs the later steps, which take "UNREVIEWED" from the end of the
  // merged order to its front; the other three sections keep their order.
  LoadedList loaded("");
  EXPECT_EQ(loaded.Order(), (Strings{"UNREVIEWED", "MISC", "BUGFIX", "INTERNAL"}));
}

TEST(BetaMergeTest, EveryRegistryEntryBecomesAnItem) {
  // The key holds non-ASCII letters and must come back byte for byte. The name ends in a lone
  // surrogate, which has no UTF-8 form, so the conversion has to replace it with U+FFFD, the bytes
  // EF BF BD expected below.
  zelm::config::RegisterBetaFeature(
      "größe",
      zelm::feature::BetaFeature("ZELM-1", u"Gr\u00f6\u00dfe \xD800", u"Beschreibung",
                                 zelm::feature::kVisibilityHiddenByDefault, kStage3),
      false, false);
  RegisterFeature("internal", "ZELM-2", "Internal one", kStage1, true);
  RegisterFeature("dev", "ZELM-3", "In development", kStage2, false);
  // A stage with no enumerator must not cost the feature its item: stages decide about bubbling,
  // not about being listed.
  RegisterFeature("odd", "ZELM-4", "Odd stage", static_cast<FeatureStage>(9), true);
  LoadedList loaded("");
  // Four registered features and the four sections make eight.
  EXPECT_EQ(loaded.List().GetFeatureItems().size(), 8u);
  const FeatureListItem& item = loaded.Item("ZELM-1");
  EXPECT_EQ(item.GetBetaFeatureInternalKey(), "größe");
  // The literal is split after \x9F because a hex escape takes every hex digit that follows:
  // "\x9Fe" would be read as one escape that is too large for a char.
  EXPECT_EQ(ToStd(item.GetFeatureName()),
            "Gr\xC3\xB6\xC3\x9F"
            "e \xEF\xBF\xBD");
  EXPECT_EQ(ToStd(item.GetFeatureDescription()), "Beschreibung");
  EXPECT_TRUE(item.IsHiddenByDefault());
  EXPECT_EQ(loaded.Item("ZELM-4").GetBetaFeatureInternalKey(), "odd");
}

// Names compare by their UTF-8 bytes, not by the rules of a language. The empty name comes first,
// capitals come before small letters (Alpha, Same, Zeta, then alpha, beta), and the name starting
// with byte C3 comes after the ASCII names. Equal names fall back to the key, again as text, so
// "ZELM-10" precedes "ZELM-2" because '1' is less than '2'. The sections follow unsorted.
TEST(BetaMergeTest, SortedByNameBytewiseThenByKey) {
  RegisterFeature("b1", "J-1", "beta");
  RegisterFeature("b2", "J-2", "Zeta");
  RegisterFeature("b3", "J-3", "alpha");
  RegisterFeature("b4", "J-4", "Alpha");
  RegisterFeature("b5", "J-5", "\xC3\x84pfel");
  RegisterFeature("b6", "J-6", "");
  RegisterFeature("s1", "ZELM-2", "Same");
  RegisterFeature("s2", "ZELM-10", "Same");
  EXPECT_EQ(MergedOrder(), (Strings{"J-6", "J-4", "ZELM-10", "ZELM-2", "J-2", "J-3", "J-1", "J-5",
                                    "MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"}));
}

// The item is built from the entry first in key order; its place comes from
// the smallest of the names its entries carry.
TEST(BetaMergeTest, DuplicateJiraIDsGiveOneItem) {
  // One registry entry. The registry goes by betaKey, while the list goes by jiraID, so two
  // entries can meet in one item.
  struct Entry {
    const char* betaKey;
    const char* jiraID;
    const char* name;
  };
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    const char* builtFrom;
    const char* itemName;
  } cases[] = {
      {"first entry has the smaller name",
       {{"alpha", "ZELM-5", "First"}, {"beta", "ZELM-5", "Second"}, {"mid", "ZELM-6", "Middle"}},
       "alpha",
       "First"},
      {"first entry has the larger name",
       {{"a", "ZELM-5", "Zed"}, {"b", "ZELM-5", "Ace"}, {"m", "ZELM-6", "Mid"}},
       "a",
       "Zed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The registry is shared by the whole process; without the reset the second case would also
    // see the entries of the first.
    zelmtest::ResetStandIns();
    for (const auto& entry : c.entries) RegisterFeature(entry.betaKey, entry.jiraID, entry.name);
    // Both cases give the same order for different reasons. In the second the item is called
    // "Zed", which would sort behind "Mid", but its other entry's "Ace" puts it in front.
    EXPECT_EQ(MergedOrder(),
              (Strings{"ZELM-5", "ZELM-6", "MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"}));
    LoadedList loaded("");
    // Two distinct Jira IDs from three entries, and the four sections.
    EXPECT_EQ(loaded.List().GetFeatureItems().size(), 6u);
    EXPECT_EQ(loaded.Item("ZELM-5").GetBetaFeatureInternalKey(), c.builtFrom);
    EXPECT_EQ(ToStd(loaded.Item("ZELM-5").GetFeatureName()), c.itemName);
  }
}

// The section is only added when its exact key is absent. A feature that already has the key
// "MISC" is therefore sorted by its name, between Apple and Zebra, and no second item appears at
// the usual place of the section.
TEST(BetaMergeTest, FeatureWithTheKeyMiscTakesThePlaceOfTheSection) {
  RegisterFeature("apple", "ZELM-1", "Apple");
  RegisterFeature("mango", "MISC", "Mango");
  RegisterFeature("zebra", "ZELM-2", "Zebra");
  EXPECT_EQ(MergedOrder(),
            (Strings{"ZELM-1", "MISC", "ZELM-2", "BUGFIX", "INTERNAL", "UNREVIEWED"}));

  LoadedList loaded(kHeader + "25.2,MISC,,,,,,,,to the feature\n");
  // Three features and the three sections whose keys were still free.
  EXPECT_EQ(loaded.List().GetFeatureItems().size(), 6u);
  EXPECT_EQ(loaded.Item("MISC").GetBetaFeatureInternalKey(), "mango");
  EXPECT_EQ(ToStd(loaded.Item("MISC").GetFeatureName()), "Mango");
  EXPECT_EQ(loaded.Changes("MISC").size(), 1u);
  // A section key is never moved forward by the parser.
  EXPECT_EQ(loaded.Order(),
            (Strings{"UNREVIEWED", "ZELM-1", "MISC", "ZELM-2", "BUGFIX", "INTERNAL"}));
}

// Two rules meet here. Item keys are compared exactly, so "misc" does not stop the "MISC" section
// from being added; section tests ignore case, so the parser still handles "misc" as a section
// key.
TEST(BetaMergeTest, FeatureWithTheKeyMiscInLowerCaseIsTreatedAsASection) {
  RegisterFeature("apple", "ZELM-1", "Apple");
  RegisterFeature("mango", "misc", "Mango");
  RegisterFeature("zebra", "ZELM-2", "Zebra");
  EXPECT_EQ(MergedOrder(),
            (Strings{"ZELM-1", "misc", "ZELM-2", "MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"}));

  // The row for "misc" comes first in the file, but only "ZELM-2" is moved forward, since "misc"
  // passes the section test. The row also names HideBetaFeatureFromExternal, which must not set
  // the internal override on this item.
  LoadedList loaded(kHeader + "25.2,misc,,HideBetaFeatureFromExternal,,,,,,to the feature\n" +
                    "25.2,ZELM-2,,,,,,,,to zebra\n");
  // Three features and all four sections, as "misc" and "MISC" are separate items.
  EXPECT_EQ(loaded.List().GetFeatureItems().size(), 7u);
  ASSERT_EQ(loaded.Changes("misc").size(), 1u);
  EXPECT_FALSE(loaded.Changes("misc")[0]->HasUnknownGroupingID());
  EXPECT_FALSE(loaded.Item("misc").IsItemInternalOverride());
  // The change stays with the key as it was written and does not move to the item that differs
  // only in case.
  EXPECT_TRUE(loaded.Changes("MISC").empty());
  EXPECT_EQ(loaded.Order(),
            (Strings{"UNREVIEWED", "ZELM-2", "ZELM-1", "misc", "MISC", "BUGFIX", "INTERNAL"}));
}

// The whole key must match, apart from case: a trailing blank, an extra letter or a missing one
// makes it an ordinary key. "INTERNAL" and "UNREVIEWED" count as internal sections as well, so a
// key that passes the second test passes the first too.
TEST(SectionKeysTest, SectionTestsIgnoreCase) {
  struct Case {
    const char* key;
    bool section;
    bool internalSection;
  } cases[] = {
      {"MISC", true, false},    {"misc", true, false},       {"Bugfix", true, false},
      {"INTERNAL", true, true}, {"internal", true, true},    {"unReviewed", true, true},
      {"MISC ", false, false},  {"", false, false},          {"INTERNALS", false, false},
      {"ZELM-1", false, false}, {"UNREVIEWE", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(zelmwhatsnew::IsSectionKey(c.key), c.section);
    EXPECT_EQ(zelmwhatsnew::IsInternalSectionKey(c.key), c.internalSection);
  }
}

TEST(DebugSwitchesTest, OnOnlyWithTheRightAndTheExactTextTrue) {
  struct Case {
    const char* name;
    bool right;
    const char* entry;  // nullptr: no entry
    bool on;
  } cases[] = {
      {"true with the right", true, "true", true},
      {"true without the right", false, "true", false},
      {"TRUE", true, "TRUE", false},
      {"True", true, "True", false},
      {"true with a blank", true, "true ", false},
      {"one", true, "1", false},
      {"yes", true, "yes", false},
      {"empty entry", true, "", false},
      {"no entry", true, nullptr, false},
  };
  for (const auto& c : cases) {
    // Each entry is tried under both keys, so that a function reading the other one's key is
    // caught.
    for (const char* key : {kOffSwitch, kUnlockSwitch}) {
      SCOPED_TRACE(std::string(c.name) + " / " + key);
      // The entry set in the previous round has to go, or the check of the other switch would find
      // it still on.
      zelmtest::ResetStandIns();
      zelm::config::SetInternalFeaturesAllowed(c.right);
      // No entry and an empty entry are separate cases, so nothing is stored for nullptr.
      if (c.entry) zelm::DebugDatabase::Instance().SetEntry(U8(key), U8(c.entry));
      const bool offFeatures = zelmwhatsnew::SimulateShowingAllOffFeatures();
      const bool unlockCodes = zelmwhatsnew::SimulateShowingAllUnlockCodes();
      // This compares pointers, not text. It holds because the loop runs over the two constants
      // themselves.
      EXPECT_EQ(key == kOffSwitch ? offFeatures : unlockCodes, c.on);
      EXPECT_FALSE(key == kOffSwitch ? unlockCodes : offFeatures) << "the other switch";
    }
  }
}

// The default stands in for a missing entry, not for an unusable one: once an empty text is
// stored, the answer is false even with a default of true.
TEST(DebugSwitchesTest, DefaultAppliesOnlyToAMissingEntry) {
  const UTF8String key = U8("zelmwhatsnew.test.switch");
  EXPECT_TRUE(zelmwhatsnew::GetDebugSwitch(key, true));
  EXPECT_FALSE(zelmwhatsnew::GetDebugSwitch(key, false));
  zelm::DebugDatabase::Instance().SetEntry(key, U8(""));
  EXPECT_FALSE(zelmwhatsnew::GetDebugSwitch(key, true));
  zelm::DebugDatabase::Instance().SetEntry(key, U8("true"));
  EXPECT_TRUE(zelmwhatsnew::GetDebugSwitch(key, false));
}

// "ZELM-9", named last, is the feature under test; when unlocked it moves
// to the top under "UNREVIEWED".
TEST(BubblingTest, OnlyUnlockedFeaturesMoveToTheTop) {
  // The table amounts to this rule: the feature must be enabled, and its stage must be 0, or 1
  // while the internal right is missing. Being merely available for enablement is not enough, and
  // stages 2, 3 and unknown ones never move an item, whatever the right.
  struct Case {
    const char* name;
    FeatureStage stage;
    bool enabled;
    bool available;
    bool right;
    bool bubbled;
  } cases[] = {
      {"stage 0 enabled", kStage0, true, false, false, true},
      {"stage 0 enabled, internal right", kStage0, true, false, true, true},
      {"stage 0 not enabled", kStage0, false, false, false, false},
      {"stage 0 only available", kStage0, false, true, false, false},
      {"stage 1 enabled", kStage1, true, false, false, true},
      {"stage 1 enabled, internal right", kStage1, true, false, true, false},
      {"stage 1 not enabled", kStage1, false, false, false, false},
      {"stage 2 enabled", kStage2, true, false, false, false},
      {"stage 2 enabled, internal right", kStage2, true, false, true, false},
      {"stage 3 enabled", kStage3, true, false, false, false},
      {"stage 3 enabled, internal right", kStage3, true, false, true, false},
      {"unknown stage enabled", static_cast<FeatureStage>(7), true, false, false, false},
      {"negative stage enabled", static_cast<FeatureStage>(-1), true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zelmtest::ResetStandIns();
    zelm::config::SetInternalFeaturesAllowed(c.right);
    RegisterFeature("alpha", "ZELM-1", "Alpha");
    RegisterFeature("bravo", "ZELM-2", "Bravo");
    RegisterFeature("zulu", "ZELM-9", "Zulu", c.stage, c.enabled);
    zelm::config::SetFeatureAvailableForUserEnablement("zulu", c.available);
    LoadedList loaded("");
    // "UNREVIEWED" leads in both outcomes, so only the place of "ZELM-9" tells them apart.
    EXPECT_EQ(
        loaded.Order(),
        c.bubbled
            ? (Strings{"UNREVIEWED", "ZELM-9", "ZELM-1", "ZELM-2", "MISC", "BUGFIX", "INTERNAL"})
            : (Strings{"UNREVIEWED", "ZELM-1", "ZELM-2", "ZELM-9", "MISC", "BUGFIX", "INTERNAL"}));
  }
}

// Alpha locked, untouched; Bravo unlocked, untouched; Charlie locked,
// touched; Delta and Echo unlocked, touched; Foxtrot locked, touched; Golf
// unlocked, untouched. The file touches Foxtrot, Echo, Charlie, Delta.
TEST(BubblingTest, FullLoadOrderAndLaterRefreshes) {
  RegisterFeature("a", "A", "Alpha");
  RegisterFeature("b", "B", "Bravo", kStage0, true);
  RegisterFeature("c", "C", "Charlie");
  RegisterFeature("d", "D", "Delta", kStage1, true);
  RegisterFeature("e", "E", "Echo", kStage0, true);
  RegisterFeature("f", "F", "Foxtrot");
  RegisterFeature("g", "G", "Golf", kStage0, true);
  // "E" has two rows with other keys between them; its place comes from the first, and the second
  // must not move it again.
  LoadedList loaded(kHeader +
                    "25.2,F,,,,,,,,f\n25.2,E,,,,,,,,e\n25.2,MISC,,,,,,,,m\n"
                    "25.2,C,,,,,,,,c\n25.2,D,,,,,,,,d\n25.2,E,,,,,,,,e again\n");
  // Features with rows come forward in the order of the file, giving F, E, C, D, A, B, G. Bubbling
  // then takes the unlocked ones out in that order, E, D, B, G, and leaves F, C, A behind them.
  // Both steps keep the relative order within each group.
  const Strings loadedOrder{"UNREVIEWED", "E", "D",    "B",      "G",       "F",
                            "C",          "A", "MISC", "BUGFIX", "INTERNAL"};
  EXPECT_EQ(loaded.Order(), loadedOrder);

  // Bubbling a bubbled order changes nothing.
  loaded.List().RefreshInternalSeenState();
  EXPECT_EQ(loaded.Order(), loadedOrder);

  // Newly unlocked Alpha joins behind those still unlocked; Delta, no longer
  // unlocked, stays behind them.
  zelm::config::SetFeatureEnabled("a", true);
  zelm::config::SetFeatureEnabled("d", false);
  loaded.List().RefreshInternalSeenState();
  // From E, D, B, G, F, C, A the unlocked ones are now E, B, G, A, and the rest keeps its order as
  // D, F, C. The refresh works from the current order and does not go back to the sorted one.
  EXPECT_EQ(loaded.Order(), (Strings{"UNREVIEWED", "E", "B", "G", "A", "D", "F", "C", "MISC",
                                     "BUGFIX", "INTERNAL"}));
}

// Keys are matched exactly in the registry, and a key of the order without
// an item ("UNREVIEWED" here) is passed over without adding an item.
TEST(BubblingTest, ItemsWithoutARegistryEntryStayInPlace) {
  RegisterFeature("real", "ZELM-1", "Real", kStage0, true);
  zelmtest::RecordingStore store;
  ListProbe probe(GetFrom(store), SetInto(store));
  // Only the third item has a registry entry: "ghost" is not registered, and "Real" differs from
  // "real" in case.
  probe.InsertFeatureListItem(NewItem("ZELM-8", "ghost"));
  probe.InsertFeatureListItem(NewItem("ZELM-7", "Real"));
  probe.InsertFeatureListItem(NewItem("ZELM-1", "real"));
  probe.BubbleUnlockedItemsToTheTop();
  const Strings bubbled{"UNREVIEWED", "ZELM-1", "ZELM-8", "ZELM-7"};
  EXPECT_EQ(Keys(probe.GetOrderedFeatureKeys()), bubbled);
  // The second run finds "UNREVIEWED" already in the order and must not add it again.
  probe.BubbleUnlockedItemsToTheTop();
  EXPECT_EQ(Keys(probe.GetOrderedFeatureKeys()), bubbled);
  EXPECT_EQ(probe.GetFeatureItems().size(), 3u);
  EXPECT_FALSE(probe.GetFeatureItems().count(U8("UNREVIEWED")));
}

// Bubbling puts the key "UNREVIEWED" into the order even when there are no items, so code that
// walks the order must cope with a key that has no item.
TEST(BubblingTest, RefreshOfAListNeverLoaded) {
  zelmtest::RecordingStore store;
  ListProbe probe(GetFrom(store), SetInto(store));
  EXPECT_NO_THROW(probe.RefreshInternalSeenState());
  EXPECT_NO_THROW(probe.RefreshInternalSeenState());
  EXPECT_EQ(Keys(probe.GetOrderedFeatureKeys()), Strings{"UNREVIEWED"});
  EXPECT_TRUE(probe.GetFeatureItems().empty());
  // The count covers the whole life of the probe, its construction and both refreshes.
  EXPECT_EQ(store.calls.size(), 6u);
}

// Inserting appends the key to the order without looking for it there, while the map keeps the
// item it already has. Until the next reordering the order can thus be longer than the map.
TEST(InsertFeatureListItemTest, DuplicateKeyKeepsTheFirstItemAndTheKeyTwice) {
  RegisterFeature("k", "K", "K", kStage0, true);
  zelmtest::RecordingStore store;
  ListProbe probe(GetFrom(store), SetInto(store));
  const auto first = NewItem("K", "k", "first");
  probe.InsertFeatureListItem(first);
  probe.InsertFeatureListItem(NewItem("K", "k", "second"));
  EXPECT_EQ(probe.GetFeatureItems().size(), 1u);
  // Compares the pointers: it must be the same object, not an equal one.
  EXPECT_EQ(probe.GetFeatureItems().at(U8("K")), first);
  EXPECT_EQ(Keys(probe.GetOrderedFeatureKeys()), (Strings{"K", "K"}));

  // A reordering step puts the key back once.
  probe.BubbleUnlockedItemsToTheTop();
  EXPECT_EQ(Keys(probe.GetOrderedFeatureKeys()), (Strings{"UNREVIEWED", "K"}));
}

// An existing item is left alone, name and all, and its key is not appended again. The search is
// exact, so "misc" counts as missing beside "MISC" and gets an item of its own, with an empty beta
// key.
TEST(EnsureSpecialCaseItemExistsTest, AddsOnlyAMissingKey) {
  zelmtest::RecordingStore store;
  ListProbe probe(GetFrom(store), SetInto(store));
  const auto present = NewItem("MISC", "beta", "present");
  probe.InsertFeatureListItem(present);
  probe.EnsureSpecialCaseItemExists(U8("MISC"), U8("other"), U8(""));
  probe.EnsureSpecialCaseItemExists(U8("misc"), U8("lower"), U8("text"));
  EXPECT_EQ(Keys(probe.GetOrderedFeatureKeys()), (Strings{"MISC", "misc"}));
  EXPECT_EQ(probe.GetFeatureItems().at(U8("MISC")), present);
  const FeatureListItem& added = *probe.GetFeatureItems().at(U8("misc"));
  EXPECT_EQ(ToStd(added.GetFeatureName()), "lower");
  EXPECT_EQ(ToStd(added.GetFeatureDescription()), "text");
  EXPECT_EQ(added.GetBetaFeatureInternalKey(), "");
  EXPECT_EQ(added.GetVisibility(), zelm::feature::kVisibilityDefault);
}

}  // namespace
}  // namespace libtest
