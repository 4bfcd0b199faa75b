// The display map: asking for it changes nothing of the display, and its
// spans cover exactly each shown item's lines and each change line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AuthoringSupport.h"
#include "TestSupport.h"
#include "list/FeatureListDetail.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/authoring/DisplayMap.h"

namespace {

namespace au = zelmwhatsnew::authoring;
using zelm::UTF16String;
using zelm::UTF8String;
using zelmwhatsnew::FeatureListData;
using zelmwhatsnew::Flags;
using zelmwhatsnew::StyleMap;

// One list's displays, in order: the normal panel, then, after a refresh,
// the rating panel.
struct Panels {
  UTF16String normal;
  UTF16String rating;
  StyleMap normalStyles;
  StyleMap ratingStyles;
  // Holds one "key=name" string for each shown item. Each run makes its own item objects, so the
  // two runs are compared by text.
  std::set<UTF8String> shown;
  // Taken after both displays, so it covers the store calls of loading, the normal panel, the
  // refresh and the rating panel, in order.
  std::vector<std::string> storeCalls;
  au::DisplayMap normalMap;
  au::DisplayMap ratingMap;
};

// Each call starts from its own store and freshly loaded list, so a run with the map and one
// without differ only in the map pointer. That is what lets the caller put any difference down to
// the map.
Panels Show(const std::string& text, unsigned char flags, bool withMap) {
  zelmtest::RecordingStore store;
  FeatureListData list(zelmtest::U8(text), zelmtest::GetFrom(store), zelmtest::SetInto(store));
  Panels panels;
  auto shownItems = std::make_shared<zelmwhatsnew::ItemMap>();
  panels.normal = list.GetFormattedTextForDisplay(
      Flags(flags), u"--", panels.normalStyles, shownItems, withMap ? &panels.normalMap : nullptr);
  for (const auto& [key, item] : *shownItems)
    panels.shown.insert(key + "=" + item->GetFeatureName());
  list.RefreshInternalSeenState();
  panels.rating = list.GetFormattedTextForDisplay(Flags(zelmwhatsnew::kFlagRatingMode), u"",
                                                  panels.ratingStyles, nullptr,
                                                  withMap ? &panels.ratingMap : nullptr);
  panels.storeCalls = store.calls;
  return panels;
}

// The starts are UTF-8 byte offsets, the measure the callers compare with utf8Start. A style
// without runs gives an empty set.
std::set<std::size_t> RunStarts(const StyleMap& styles, zelmwhatsnew::StyleID style) {
  std::set<std::size_t> starts;
  const auto found = styles.find(style);
  if (found == styles.end()) return starts;
  for (const auto& [span, target] : found->second)
    starts.insert(static_cast<std::size_t>(span.first));
  return starts;
}

// Both measures of a span agree, it ends before a line break and holds none.
void ExpectLineSpan(const UTF16String& text, const au::DisplaySpan& span) {
  const UTF16String covered = text.substr(span.utf16Start, span.utf16Length);
  // The prefix is measured again as UTF-8, because the two offsets drift apart after any non-ASCII
  // character: one em dash before the span makes utf16Start 1 but utf8Start 3.
  EXPECT_EQ(zelm::UTF8LengthOf(text.substr(0, span.utf16Start)), span.utf8Start);
  EXPECT_EQ(zelm::UTF8LengthOf(covered), span.utf8Length);
  // The bound is strict so that the next line may read the character after the span; a span that
  // reaches the end of the text fails here.
  ASSERT_LT(span.utf16Start + span.utf16Length, text.size());
  EXPECT_EQ(text[span.utf16Start + span.utf16Length], u'\n');
}

// Walks the items in map order with two running values, the end of the previous item's span and
// the number of changes so far. The list only serves to look up keys and lines, so it may be
// another one loaded from the same text.
void ExpectMapOfText(const UTF16String& text, const StyleMap& styles, const au::DisplayMap& map,
                     const FeatureListData& list) {
  const std::set<std::size_t> names = RunStarts(styles, zelmwhatsnew::kStyleItemName);
  const std::set<std::size_t> changeTexts = RunStarts(styles, zelmwhatsnew::kStyleChangeText);
  ASSERT_EQ(map.items.size(), names.size());
  std::size_t changes = 0;
  std::size_t end = 0;
  for (const au::DisplayedItem& item : map.items) {
    SCOPED_TRACE(zelmtest::ToStd(item.key));
    EXPECT_EQ(names.count(item.span.utf8Start), 1U);
    EXPECT_GE(item.span.utf16Start, end);
    end = item.span.utf16Start + item.span.utf16Length;
    ExpectLineSpan(text, item.span);
    // The items share one changes vector in consecutive stretches. Items with 1 and then 2 changes
    // have firstChange 0 and 1, and the total of 3 must equal the vector's size after the loop.
    EXPECT_EQ(item.firstChange, changes);
    changes += item.changeCount;
    const auto& all = list.GetFeatureItems().at(item.key)->GetAllChanges();
    for (std::size_t i = item.firstChange; i < item.firstChange + item.changeCount; ++i) {
      const au::DisplayedChange& change = map.changes[i];
      // The index counts among all changes of this item, while i counts through the map's changes
      // across all items.
      const zelmwhatsnew::FeatureListDetail& line = *all.at(change.index);
      EXPECT_EQ(change.fileLine, line.FileLine());
      ExpectLineSpan(text, change.span);
      EXPECT_EQ(changeTexts.count(change.span.utf8Start), 1U);
      const UTF16String covered = text.substr(change.span.utf16Start, change.span.utf16Length);
      EXPECT_EQ(covered.find(u'\n'), UTF16String::npos);
      // The span covers more than the description, such as the version text, so the localized
      // description is searched for within it.
      EXPECT_NE(covered.find(FeatureListData::LocalizeIfNecessary(line.GetDescription())),
                UTF16String::npos);
      EXPECT_GE(change.span.utf16Start, item.span.utf16Start);
      EXPECT_LE(change.span.utf16Start + change.span.utf16Length, end);
    }
  }
  EXPECT_EQ(changes, map.changes.size());
  // Each change line records one aside run, its version text.
  const auto asides = styles.find(zelmwhatsnew::kStyleAside);
  EXPECT_EQ(map.changes.size(), asides == styles.end() ? 0 : asides->second.size());
}

TEST(DisplayMapTest, MapOnIsMapOffAndSpansCoverTheLines) {
  struct Case {
    const char* name;
    unsigned char flags;
    bool internalView;
  } cases[] = {
      {"all changes", 0, false},
      {"new and platform", zelmwhatsnew::kFlagNewChangesOnly | zelmwhatsnew::kFlagPlatformFilter,
       false},
      {"internal view", 0, true},
  };
  const std::string text =
      authoringtest::ReadBytes(std::string(ZELM_EXAMPLES_DIR) + "/WhatsNew.csv");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Features and the internal view are set anew after the reset, so no case depends on the one
    // before it.
    zelmtest::ResetStandIns();
    authoringtest::RegisterFeaturesNamedBy(text);
    zelm::config::SetInternalFeaturesAllowed(c.internalView);
    const Panels off = Show(text, c.flags, false);
    const Panels on = Show(text, c.flags, true);
    EXPECT_EQ(on.normal, off.normal);
    EXPECT_EQ(on.rating, off.rating);
    EXPECT_EQ(on.normalStyles, off.normalStyles);
    EXPECT_EQ(on.ratingStyles, off.ratingStyles);
    EXPECT_EQ(on.shown, off.shown);
    EXPECT_EQ(on.storeCalls, off.storeCalls);
    EXPECT_TRUE(off.normalMap.items.empty());

    // The lists inside Show are gone by now; this one, loaded from the same text, has the same
    // keys and file lines to check against.
    zelmtest::RecordingStore store;
    const FeatureListData list(zelmtest::U8(text), zelmtest::GetFrom(store),
                               zelmtest::SetInto(store));
    // With no changes, the loops below would pass without checking a span.
    ASSERT_FALSE(on.normalMap.changes.empty());
    ExpectMapOfText(on.normal, on.normalStyles, on.normalMap, list);
    // The rating panel names its items and writes no change lines.
    ExpectMapOfText(on.rating, on.ratingStyles, on.ratingMap, list);
    EXPECT_FALSE(on.ratingMap.items.empty());
    EXPECT_TRUE(on.ratingMap.changes.empty());
  }
}

// Items that the walk hides after writing some of their lines leave nothing
// in the map; a map is emptied by every call.
TEST(DisplayMapTest, HiddenItemsAndOldEntriesLeaveNothing) {
  zelmtest::ResetStandIns();
  // The mark stands in the fourth column. FEAT-1 carries it on its second line, when its first is
  // already written; BUGFIX carries it too but keeps both lines.
  const std::string text =
      "1,2,3,4,5,6,7,8,9,10\n"
      "25.2,MISC,,,,,,,,shown\n"
      "25.2,FEAT-1,,,,,,,,written and taken back\n"
      "25.2,FEAT-1,,HideBetaFeature,,,,,,hides its item\n"
      "25.2,BUGFIX,,,,,,,,first\n"
      "25.2,BUGFIX,,HideBetaFeature,,,,,,sections are not hidden\n";
  authoringtest::RegisterFeaturesNamedBy(text);
  zelmtest::RecordingStore store;
  FeatureListData list(zelmtest::U8(text), zelmtest::GetFrom(store), zelmtest::SetInto(store));
  au::DisplayMap map;
  // This entry has to be gone after the call, or the item count below would be 3.
  map.items.push_back({"stale", {}, 0, 0});
  StyleMap styles;
  const UTF16String shown = list.GetFormattedTextForDisplay(Flags(0), u"", styles, nullptr, &map);
  ASSERT_EQ(map.items.size(), 2U);
  EXPECT_EQ(map.items[0].key, "MISC");
  EXPECT_EQ(map.items[1].key, "BUGFIX");
  EXPECT_EQ(map.items[1].changeCount, 2U);
  // Also shows that the line taken back left the changes vector: BUGFIX must start at 1, right
  // after the one MISC line, where a leftover FEAT-1 entry would push it to 2.
  ExpectMapOfText(shown, styles, map, list);
}

}  // namespace
