// Which items a user is shown: the gates of an item, hide and unhide lines,
// the new-changes and rating rules, and the questions asked of a whole list.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "StateSupport.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmcore/DebugDatabase.h"
#include "zelmcore/HostConfig.h"

namespace {

using namespace statetest;
using zelmtest::RecordingStore;
using zelmtest::U8;
using zelmwhatsnew::kFlagNewChangesOnly;
using zelmwhatsnew::kFlagPlatformFilter;
using zelmwhatsnew::kFlagRatingMode;
using zelmwhatsnew::kFlagRelevanceFilter;
using zelmwhatsnew::kFlagSalienceFilter;

// Compared case-sensitively by the gate: "true" turns the simulation on, while "TRUE" and "false"
// leave it off, and it counts only together with the internal-features right.
const char* const kShowAllOffFeatures =
    "zelmappsupport.betafeature.SimulateShowingAllOffFeaturesInWhatsNew";

// Puts one question to an item. The flags are narrowed to one byte, so only bits up to 0x80 get
// through. The calls below leave the versions empty, which keeps version ranges out of these
// tests.
bool Shows(const FeatureListItem& item, unsigned flags, const GuidSet& seen = {},
           const VersionSet& versions = {}) {
  return item.ShouldShowItemToUser(Flags{static_cast<unsigned char>(flags)}, seen, versions);
}

// The identities of an item and all its change lines.
GuidSet AllSeen(const FeatureListItem& item) {
  // The rated identity is left out on purpose: a set from here describes an item that was seen but
  // not rated, and a test that needs a rated one inserts that identity itself.
  GuidSet seen{item.GetItemSeenGuid()};
  for (const auto& change : item.GetAllChanges()) seen.insert(change->GetChangeSeenGuid());
  return seen;
}

// The two lines differ only in the rating request, so a different answer in rating mode can come
// from nothing else.
const Change kMessage{.message = "m"};
const Change kRating{.message = "m", .request = "RequestRating"};

// Either registry flag opens the gate by itself. With both off, the item shows only when the right
// and the switch come together, so each is also tried alone and must fail.
TEST(VisibilityTest, BetaFeatureGate) {
  struct Case {
    const char* name;
    bool enabled;
    bool available;
    bool right;
    // No value means that no entry is written at all, which is a different case from an entry that
    // says "false".
    std::optional<std::string> simulateAllOff;
    bool expected;
  } cases[] = {
      {"enabled", true, false, false, std::nullopt, true},
      {"available for enablement", false, true, false, std::nullopt, true},
      {"neither", false, false, false, std::nullopt, false},
      {"neither, right without switch", false, false, true, std::nullopt, false},
      {"neither, switch without right", false, false, false, "true", false},
      {"neither, right and switch", false, false, true, "true", true},
      {"neither, right and switch TRUE", false, false, true, "TRUE", false},
      {"neither, right and switch false", false, false, true, "false", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The test listener resets only between tests, so the loop does it for each case; otherwise a
    // switch set by one case would still be there in the next. It has to come before the
    // registration, which it would undo.
    zelm::config::ResetAppSupport();
    zelm::config::ResetCore();
    RegisterFeature("beta1", "ZELM-1", c.enabled, c.available);
    zelm::config::SetInternalFeaturesAllowed(c.right);
    if (c.simulateAllOff) {
      zelm::DebugDatabase::Instance().SetEntry(U8(kShowAllOffFeatures), U8(*c.simulateAllOff));
    }
    const auto item = MakeItem("ZELM-1", "beta1", "N", "D");
    EXPECT_EQ(Shows(*item, 0), c.expected);
  }
}

// One item object is asked again after each registry change. An answer remembered at construction
// or at the first question would fail the second expectation.
TEST(VisibilityTest, BetaFeatureGateAsksAtEveryQuestion) {
  RegisterFeature("beta1", "ZELM-1", false, false);
  const auto item = MakeItem("ZELM-1", "beta1", "N", "D", 0, {kMessage});
  EXPECT_FALSE(Shows(*item, 0));
  zelm::config::SetFeatureEnabled("beta1", true);
  EXPECT_TRUE(Shows(*item, 0));
  zelm::config::SetFeatureEnabled("beta1", false);
  // The feature was switched off just before, so this answer rests on availability alone.
  zelm::config::SetFeatureAvailableForUserEnablement("beta1", true);
  EXPECT_TRUE(Shows(*item, 0));
  // A feature the registry does not know is neither enabled nor available.
  EXPECT_FALSE(Shows(*MakeItem("ZELM-2", "unknown", "N", "D"), 0));
}

// Keys for internal and unreviewed sections match in any letter case and need the right. A feature
// needs it only when one of its lines carries the hide-from-external salience.
TEST(VisibilityTest, InternalGate) {
  RegisterFeature("beta1", "ZELM-1", true, false);
  // The same line goes into a feature and into a section: it hides ZELM-1 from users without the
  // right but leaves MISC visible.
  const Change fromExternal{.message = "m", .salience = "hidebetafeaturefromexternal"};
  struct Case {
    const char* name;
    std::string key;
    std::string betaKey;
    Change change;
    bool shownWithoutRight;
  } cases[] = {
      {"INTERNAL", "INTERNAL", "", kMessage, false},
      {"internal", "internal", "", kMessage, false},
      {"UNREVIEWED", "UNREVIEWED", "", kMessage, false},
      {"Unreviewed", "Unreviewed", "", kMessage, false},
      {"MISC", "MISC", "", kMessage, true},
      {"BUGFIX", "BUGFIX", "", kMessage, true},
      {"misc needs no beta feature", "misc", "", kMessage, true},
      {"feature hidden from external", "ZELM-1", "beta1", fromExternal, false},
      {"feature hidden from external, mixed case",
       "ZELM-1",
       "beta1",
       {.message = "m", .salience = "HideBetaFeatureFromExternal"},
       false},
      {"section with a hide-from-external line", "MISC", "", fromExternal, true},
      {"plain feature", "ZELM-1", "beta1", kMessage, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto item = MakeItem(c.key, c.betaKey, "N", "", 0, {c.change});
    zelm::config::SetInternalFeaturesAllowed(false);
    EXPECT_EQ(Shows(*item, 0), c.shownWithoutRight);
    // The override belongs to features only. ZELM-1 with a salience gives true, ZELM-1 with the
    // plain message gives false, and MISC gives false even though its line has a salience.
    EXPECT_EQ(item->IsItemInternalOverride(), c.key == "ZELM-1" && !c.change.salience.empty());
    // Granting the right must be enough for the item that already exists, and it must never hide
    // one that was visible without it.
    zelm::config::SetInternalFeaturesAllowed(true);
    EXPECT_TRUE(Shows(*item, 0));
  }
}

// A section has nothing of its own to show, so it appears only through a line that has a message
// and passes the filters asked for.
TEST(VisibilityTest, SectionNeedsAChangeLineThatPasses) {
  zelm::config::SetInternalFeaturesAllowed(true);
  const auto empty = MakeItem("MISC", "", "N", "");
  // Tries no flag, each of the five bits alone, and then all five together (0x1F), since an empty
  // section must stay hidden in every mode.
  for (unsigned flags : {0x00u, 0x01u, 0x02u, 0x04u, 0x08u, 0x10u, 0x1Fu}) {
    SCOPED_TRACE(flags);
    EXPECT_FALSE(Shows(*empty, flags));
  }
  EXPECT_TRUE(Shows(*MakeItem("MISC", "", "N", "", 0, {kMessage}), 0));
  // One usable line is enough; the line without a message before it neither counts nor blocks it.
  EXPECT_TRUE(Shows(*MakeItem("BUGFIX", "", "N", "", 0, {Change{}, kMessage}), 0));
  EXPECT_FALSE(Shows(*MakeItem("MISC", "", "N", "", 0, {Change{}}), 0));
  // The mac line is fine until the platform filter is on. Then the section loses its only line and
  // disappears, because the tests run as the Win platform.
  const auto mac = MakeItem("MISC", "", "N", "", 0, {{.message = "m", .platform = "mac"}});
  EXPECT_TRUE(Shows(*mac, 0));
  EXPECT_FALSE(Shows(*mac, kFlagPlatformFilter));
}

// Unlike a section, a feature stands on its own name and description, so having no lines, or none
// that pass, does not hide it.
TEST(VisibilityTest, FeatureNeedsNoChangeLinesInThePlainDisplay) {
  RegisterFeature("beta1", "ZELM-1", true, false);
  const auto item = MakeItem("ZELM-1", "beta1", "N", "D");
  EXPECT_TRUE(Shows(*item, 0));
  EXPECT_TRUE(Shows(*item, kFlagPlatformFilter | kFlagRelevanceFilter | kFlagSalienceFilter));
  // A feature whose lines all fail the filter is still shown.
  const auto filtered =
      MakeItem("ZELM-1", "beta1", "N", "D", 0, {{.message = "m", .platform = "mac"}});
  EXPECT_TRUE(Shows(*filtered, kFlagPlatformFilter));
}

// Visibility 1 hides a feature until an unhide line appears, and a hide line beats both. These
// lines act on the whole feature even when they have no message or fail the platform filter, and
// sections ignore hide lines.
TEST(VisibilityTest, HideAndUnhideLines) {
  RegisterFeature("beta1", "ZELM-1", true, false);
  const Change unhide{.message = "m", .salience = "unhidebetafeature"};
  const Change hide{.message = "m", .salience = "hidebetafeature"};
  struct Case {
    const char* name;
    std::string key;
    // Only the value 1 means hidden by default; 0 and 2 both leave the feature visible.
    std::int32_t visibility;
    std::vector<Change> changes;
    unsigned flags;
    bool expected;
  } cases[] = {
      {"hidden by default", "ZELM-1", 1, {kMessage}, 0, false},
      {"hidden by default, no lines", "ZELM-1", 1, {}, 0, false},
      {"unhidden", "ZELM-1", 1, {kMessage, unhide}, 0, true},
      {"unhidden, mixed case",
       "ZELM-1",
       1,
       {{.message = "m", .salience = "UnhideBetaFeature"}},
       0,
       true},
      {"unhide line that fails the platform filter",
       "ZELM-1",
       1,
       {{.message = "m", .salience = "unhidebetafeature", .platform = "mac"}},
       kFlagPlatformFilter,
       true},
      {"unhide line without message", "ZELM-1", 1, {{.salience = "unhidebetafeature"}}, 0, true},
      {"visibility 2 is not hidden", "ZELM-1", 2, {}, 0, true},
      {"hide line", "ZELM-1", 0, {hide}, 0, false},
      {"hide line without message",
       "ZELM-1",
       0,
       {kMessage, {.salience = "hidebetafeature"}},
       0,
       false},
      {"hide line, mixed case",
       "ZELM-1",
       0,
       {{.message = "m", .salience = "HideBetaFeature"}},
       0,
       false},
      {"hide line after an unhide line", "ZELM-1", 1, {unhide, hide}, 0, false},
      {"hide line before an unhide line", "ZELM-1", 0, {hide, unhide}, 0, false},
      {"hide line of the other platform",
       "ZELM-1",
       0,
       {{.message = "m", .salience = "hidebetafeature", .platform = "mac"}},
       kFlagPlatformFilter,
       false},
      {"hide line in a section", "MISC", 0, {hide}, 0, true},
      {"hide line without message in a section",
       "MISC",
       0,
       {{.salience = "hidebetafeature"}, kMessage},
       0,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto item = MakeItem(c.key, c.key == "MISC" ? "" : "beta1", "N", "", c.visibility);
    // Lines are added one by one in table order, so the two cases with both kinds of line really
    // test each order. The hide line wins in both, which rules out a last-line-wins reading.
    for (const auto& change : c.changes) item->AddFeatureDetail(MakeChange(change));
    EXPECT_EQ(Shows(*item, c.flags), c.expected);
  }
}

TEST(VisibilityTest, HideLineHidesAFeatureInEveryMode) {
  RegisterFeature("beta1", "ZELM-1", true, false);
  // With the right granted, the rating mode does not depend on the usage logging setting, so a
  // hidden answer there cannot be blamed on logging.
  zelm::config::SetInternalFeaturesAllowed(true);
  // The control item: it has the same unhide and rating lines as the hidden one and lacks only the
  // hide line.
  const auto shown = MakeItem("ZELM-1", "beta1", "N", "", 1,
                              {{.message = "m", .salience = "unhidebetafeature"}, kRating});
  const auto hidden = MakeItem("ZELM-1", "beta1", "N", "", 1,
                               {{.message = "m", .salience = "unhidebetafeature"},
                                kRating,
                                {.message = "h", .salience = "hidebetafeature"}});
  // Seen, so that the rating mode would offer the item without the hide line.
  const GuidSet shownSeen = AllSeen(*shown);
  // Each item gets its own set, because the hidden one has a third line whose identity the other
  // set would lack.
  const GuidSet hiddenSeen = AllSeen(*hidden);
  // 0x16 combines 0x02, 0x04 and 0x10, and 0x17 adds 0x01. Each is asked with everything seen and
  // with nothing seen, since the rating mode wants seen items and the new-changes mode unseen
  // ones.
  for (unsigned flags : {0x00u, 0x01u, 0x02u, 0x04u, 0x10u, 0x16u, 0x17u}) {
    SCOPED_TRACE(flags);
    EXPECT_FALSE(Shows(*hidden, flags, hiddenSeen));
    EXPECT_FALSE(Shows(*hidden, flags));
  }
  // Without the hide line the same item does appear, so the refusals above come from that line.
  // The new-changes question uses an empty seen set, as a fully seen item has nothing new.
  EXPECT_TRUE(Shows(*shown, 0, shownSeen));
  EXPECT_TRUE(Shows(*shown, kFlagRatingMode, shownSeen));
  EXPECT_TRUE(Shows(*shown, kFlagNewChangesOnly));
}

// Holds a feature that passes the beta gate and has a plain line at index 0 and a rating line at
// index 1.
class RatingGateTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterFeature("beta1", "ZELM-1", true, false); }
  // Built before SetUp registers the feature. That works because the beta gate looks at the
  // registry when asked, not when the item is made.
  std::shared_ptr<ItemProbe> item = MakeItem("ZELM-1", "beta1", "N", "D", 0, {kMessage, kRating});
};

// Starts from an offer that succeeds and breaks one condition at a time. The right makes up for
// logging being off, but nothing makes up for a terminating program.
TEST_F(RatingGateTest, SeenUnratedItemWithARatingLine) {
  struct Case {
    const char* name;
    bool terminating;
    bool logging;
    bool right;
    bool itemSeen;
    bool rated;
    bool expected;
  } cases[] = {
      {"logging on", false, true, false, true, false, true},
      {"terminating", true, true, false, true, false, false},
      {"terminating with the right", true, true, true, true, false, false},
      {"logging off", false, false, false, true, false, false},
      {"logging off with the right", false, false, true, true, false, true},
      {"item not seen", false, true, false, false, false, false},
      {"rated", false, true, false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All three settings are written in every case, so no case inherits a value from the one
    // before.
    zelm::config::SetTerminating(c.terminating);
    zelm::config::SetUsageLogging(c.logging);
    zelm::config::SetInternalFeaturesAllowed(c.right);
    // Starts with everything seen, then takes away the item's identity or adds the rated one. The
    // lines stay seen, so only the item's own state changes the answer.
    GuidSet seen = AllSeen(*item);
    if (!c.itemSeen) seen.erase(item->GetItemSeenGuid());
    if (c.rated) seen.insert(item->GetItemRatedGuid());
    EXPECT_EQ(Shows(*item, kFlagRatingMode, seen), c.expected);
  }
}

TEST_F(RatingGateTest, NeedsALineThatAsksForARating) {
  // The plain display accepts this item with the same seen set, so the refusal in rating mode is
  // due to the missing rating request.
  const auto plain = MakeItem("ZELM-1", "beta1", "N", "D", 0, {kMessage});
  EXPECT_FALSE(Shows(*plain, kFlagRatingMode, AllSeen(*plain)));
  EXPECT_TRUE(Shows(*plain, 0, AllSeen(*plain)));
  // The rating line itself must have been seen.
  GuidSet seen = AllSeen(*item);
  // Index 1 is the rating line. The item and its plain line stay seen, which shows that those two
  // are not enough.
  seen.erase(item->GetAllChanges().at(1)->GetChangeSeenGuid());
  EXPECT_FALSE(Shows(*item, kFlagRatingMode, seen));
}

// The right is granted and everything is seen, so a feature with this line would be offered; being
// a section is the only reason left for the refusal.
TEST_F(RatingGateTest, SectionIsNeverOffered) {
  zelm::config::SetInternalFeaturesAllowed(true);
  const auto misc = MakeItem("MISC", "", "N", "", 0, {kRating});
  EXPECT_TRUE(Shows(*misc, 0, AllSeen(*misc)));
  EXPECT_FALSE(Shows(*misc, kFlagRatingMode, AllSeen(*misc)));
}

// A feature is new while its own identity or any of its lines is unseen. A section is judged by
// its lines alone, so its unseen identity does not make it new.
TEST(VisibilityTest, NewChangesOnly) {
  RegisterFeature("beta1", "ZELM-1", true, false);
  const auto item =
      MakeItem("ZELM-1", "beta1", "N", "D", 0, {{.message = "one"}, {.message = "two"}});
  const auto bare = MakeItem("ZELM-1", "beta1", "N", "D");
  const auto misc = MakeItem("MISC", "", "N", "", 0, {{.message = "one"}});
  // Identities are read from the built lines rather than written out here. With the item and "one"
  // seen, "two" is still new and keeps the item visible; adding "two" hides it.
  const Guid one = item->GetAllChanges().at(0)->GetChangeSeenGuid();
  const Guid two = item->GetAllChanges().at(1)->GetChangeSeenGuid();
  struct Case {
    const char* name;
    std::shared_ptr<ItemProbe> item;
    GuidSet seen;
    bool expected;
  } cases[] = {
      {"nothing seen", item, {}, true},
      {"unseen item whose lines were all seen", item, {one, two}, true},
      {"unseen item without lines", bare, {}, true},
      {"seen item with one unseen line", item, {item->GetItemSeenGuid(), one}, true},
      {"seen item whose lines were all seen", item, {item->GetItemSeenGuid(), one, two}, false},
      {"seen item without lines", bare, {bare->GetItemSeenGuid()}, false},
      {"unseen section whose line was seen",
       misc,
       {misc->GetAllChanges().at(0)->GetChangeSeenGuid()},
       false},
      {"unseen section with an unseen line", misc, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shows(*c.item, kFlagNewChangesOnly, c.seen), c.expected);
  }
}

// Asks the method directly, without registering the feature or setting up logging. It needs the
// seen identity present and the rated one absent; the unseen rating line does not matter here,
// though it does for the full rating mode.
TEST(VisibilityTest, ShowForRating) {
  const auto item = MakeItem("ZELM-1", "beta1", "N", "D", 0, {kRating});
  const Guid seen = item->GetItemSeenGuid();
  const Guid rated = item->GetItemRatedGuid();
  struct Case {
    const char* name;
    GuidSet set;
    bool expected;
  } cases[] = {
      {"nothing", {}, false},
      {"seen", {seen}, true},
      {"seen and rated", {seen, rated}, false},
      {"rated only", {rated}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(item->ShowForRating(c.set), c.expected);
  }
}

// True only when logging is off and the right is missing. That is why the right alone keeps the
// rating mode open in the table of the rating gate.
TEST(VisibilityTest, AnalyticsDisabled) {
  struct Case {
    const char* name;
    bool logging;
    bool right;
    bool expected;
  } cases[] = {
      {"logging on", true, false, false},
      {"logging on with the right", true, true, false},
      {"logging off", false, false, true},
      {"logging off with the right", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zelm::config::SetUsageLogging(c.logging);
    zelm::config::SetInternalFeaturesAllowed(c.right);
    EXPECT_EQ(FeatureListItem::AnalyticsDisabled(), c.expected);
  }
}

TEST(IsAnythingNewTest, ListWithoutItems) {
  RecordingStore store;
  // One list is made from the store functions alone, the other also receives a text. With no items
  // to ask, neither reports anything new or anything to rate, whatever the mode.
  const DataProbe bare(GetFrom(store), SetInto(store));
  const FeatureListData loaded(U8(""), GetFrom(store), SetInto(store));
  for (unsigned flags : {0x00u, 0x01u, 0x10u}) {
    SCOPED_TRACE(flags);
    EXPECT_FALSE(bare.IsAnythingNew(Flags{static_cast<unsigned char>(flags)}));
    EXPECT_FALSE(loaded.IsAnythingNew(Flags{static_cast<unsigned char>(flags)}));
  }
  EXPECT_FALSE(bare.IsAnythingNeedingRating());
  EXPECT_FALSE(loaded.IsAnythingNeedingRating());
}

TEST(IsAnythingNewTest, AsksTheItemsOfTheList) {
  RecordingStore store;
  // The list holds a single internal section, so its answer follows the right: no before the
  // grant, yes after it, without loading the text again.
  const FeatureListData internal(
      WhatsNewText({Row{.version = "25.2", .grouping = "INTERNAL", .message = "m"}}),
      GetFrom(store), SetInto(store));
  EXPECT_FALSE(internal.IsAnythingNew(Flags{0}));
  zelm::config::SetInternalFeaturesAllowed(true);
  EXPECT_TRUE(internal.IsAnythingNew(Flags{0}));

  FeatureListData misc(WhatsNewText({Row{.version = "25.2", .grouping = "MISC", .message = "m"}}),
                       GetFrom(store), SetInto(store));
  EXPECT_TRUE(misc.IsAnythingNew(Flags{kFlagNewChangesOnly}));
  const auto& item = *misc.GetFeatureItems().at(U8("MISC"));
  // Writes to the map directly, so the call log stays untouched. Only the line's identity is
  // stored, which is enough because a section is judged by its lines.
  store.values[U8("WhatsNew.AllSeenItems")] =
      U8(SeenList({item.GetAllChanges().at(0)->GetChangeSeenGuid()}));
  // Has to follow the store write, so that the list picks up the new identity before the next
  // question. The plain display ignores what was seen and still answers yes.
  misc.RefreshInternalSeenState();
  EXPECT_FALSE(misc.IsAnythingNew(Flags{kFlagNewChangesOnly}));
  EXPECT_TRUE(misc.IsAnythingNew(Flags{0}));
}

// IsAnythingNeedingRating asks with rating mode, the relevance filter and the
// platform filter; neither the salience filter nor the new-changes filter.
TEST(IsAnythingNewTest, NeedingRatingUsesRatingRelevanceAndPlatform) {
  const Row base{
      .version = "25.2", .grouping = "ZELM-1", .request = "RequestRating", .message = "m"};
  struct Case {
    const char* name;
    Row row;
    std::string storedVersions;
    bool seen;
    bool expected;
  } cases[] = {
      {"seen rating line", base, "", true, true},
      {"not seen", base, "", false, false},
      {"not a headline",
       {.version = "25.2",
        .grouping = "ZELM-1",
        .salience = "Detail",
        .request = "RequestRating",
        .message = "m"},
       "",
       true,
       true},
      {"this platform",
       {.version = "25.2",
        .grouping = "ZELM-1",
        .request = "RequestRating",
        .platform = "Win",
        .message = "m"},
       "",
       true,
       true},
      {"other platform",
       {.version = "25.2",
        .grouping = "ZELM-1",
        .request = "RequestRating",
        .platform = "Mac",
        .message = "m"},
       "",
       true,
       false},
      {"no seen version in range",
       {.version = "25.2.0.0",
        .grouping = "ZELM-1",
        .request = "RequestRating",
        .firstVersion = "25.0.0.0",
        .message = "m"},
       "24.0.0.1",
       true,
       false},
      {"a seen version in range",
       {.version = "25.2.0.0",
        .grouping = "ZELM-1",
        .request = "RequestRating",
        .firstVersion = "25.0.0.0",
        .message = "m"},
       "24.0.0.1 25.1.0.3",
       true,
       true},
      {"no rating request",
       {.version = "25.2", .grouping = "ZELM-1", .message = "m"},
       "",
       true,
       false},
  };
  // Set once for all cases, as the loop has no reset. Logging, termination and the right keep
  // their defaults, which must let the rating gate pass for the first case to succeed.
  zelm::config::SetClientVersion(U8("25.3"));
  zelm::config::SetClientBuildNumber(U8("1"));
  RegisterFeature("beta1", "ZELM-1", true, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store and list for each case keep seen identities from carrying over. The versions are
    // stored before the list is built.
    RecordingStore store;
    store.values[U8("WhatsNew.AllVersionSeenWhatsNew")] = U8(c.storedVersions);
    FeatureListData data(WhatsNewText({c.row}), GetFrom(store), SetInto(store));
    const auto& item = *data.GetFeatureItems().at(U8("ZELM-1"));
    // Can only happen after the list is built, because the identities come from its parsed items.
    // The refresh below then brings them in; without the item's or the line's identity no rating
    // is offered.
    if (c.seen) {
      store.values[U8("WhatsNew.AllSeenItems")] =
          U8(SeenList({item.GetItemSeenGuid(), item.GetAllChanges().at(0)->GetChangeSeenGuid()}));
    }
    data.RefreshInternalSeenState();
    EXPECT_EQ(data.IsAnythingNeedingRating(), c.expected);
    // 0x16 is 0x02, 0x04 and 0x10, the three modes named above the test. Both questions must agree
    // in every case, which pins the exact flags behind the shorter one.
    EXPECT_EQ(data.IsAnythingNew(Flags{0x16}), c.expected);
  }
}

}  // namespace
