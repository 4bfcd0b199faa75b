// A loaded What's New list: its items in display order, the user's seen and
// rated state, and the display text built from them.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelmwhatsnew/Export.h"
#include "zelmwhatsnew/FeatureListItem.h"
#include "zelmwhatsnew/Types.h"

namespace zelm::ui {
class ResourceManager;
}

namespace zelmwhatsnew {

// Styles of the runs of the display text.
enum StyleID : int {
  kStyleItemName = 0,
  kStyleItemDescription = 1,
  kStyleChangeText = 2,
  kStyleMessage = 3,
  kStyleAside = 4,
  kStyleCommitLink = 5,
  kStyleLink = 6,
  kStyleIssueLink = 7,
  kStyleStatusLabel = 9,
  kStyleReviewNote = 10,
  kStyleStatusLabelSecondary = 11,
  kStyleSeparator = 13,
};

// ((start, length), target): start and length count bytes of the UTF-8 form
// of the display text; target is the address of a link, else empty.
using StyleRun = std::pair<std::pair<std::int32_t, std::int32_t>, UTF16String>;
using StyleMap = std::unordered_map<StyleID, std::vector<StyleRun>>;

using ItemMap =
    std::unordered_map<UTF8String, std::shared_ptr<FeatureListItem>, zelm::UTF8StringHash>;
using KeyList = std::vector<UTF8String>;
using ShownItems = std::shared_ptr<ItemMap>;

class FeatureListData {
 public:
  // Loads the What's New text. When either store function is empty, both
  // are replaced by the debug database's.
  ZELMWHATSNEW_EXPORT FeatureListData(const UTF8String& data, GetFunction getFunction,
                                      SetFunction setFunction);
  // Loads the What's New text that the resource manager holds under the path
  // as a "csv" resource; a missing resource reads as an empty text. Throws
  // std::invalid_argument for a null resource manager.
  ZELMWHATSNEW_EXPORT FeatureListData(const UTF8String& path,
                                      const zelm::ui::ResourceManager* resourceManager,
                                      GetFunction getFunction, SetFunction setFunction);

  // Copies share their items with the original.
  FeatureListData(const FeatureListData&) = default;
  FeatureListData& operator=(const FeatureListData&) = default;
  ~FeatureListData() = default;

  const ItemMap& GetFeatureItems() const { return featureItems; }
  const KeyList& GetOrderedFeatureKeys() const { return orderedFeatureKeys; }
  const UTF8String GetCurrentAppVersion() const { return currentAppVersion; }
  const UTF8String GetLastSeenAppVersion() const { return lastSeenAppVersion; }
  // Read-only views of the seen state and the Changes-Since version.
  const GuidSet& GetSeenGuids() const { return seenGuids; }
  const GuidSet& GetNewlySeenGuids() const { return newlySeenGuids; }
  const VersionSet& GetSeenAppVersions() const { return seenAppVersions; }
  const UTF8String& GetChangesSinceVersion() const { return changesSinceVersion; }

  // Rereads the seen state from the store (three reads) and bubbles the
  // features unlocked since to the top.
  ZELMWHATSNEW_EXPORT void RefreshInternalSeenState();
  // Records the item's rated identity and writes the seen list. Section keys
  // and keys without an item are ignored and write nothing.
  ZELMWHATSNEW_EXPORT void MarkItemHasBeenRated(const UTF8String& key);

  ZELMWHATSNEW_EXPORT bool IsAnythingNew(const Flags& flags) const;
  ZELMWHATSNEW_EXPORT bool IsAnythingNeedingRating() const;

  // Renders the list, fills styleMap with the runs of the text and, when
  // shownItems holds a map, copies of the shown items; records what was
  // shown and writes the seen state to the store at the end.
  ZELMWHATSNEW_EXPORT const UTF16String GetFormattedTextForDisplay(const Flags& flags,
                                                                   const UTF16String& separator,
                                                                   StyleMap& styleMap,
                                                                   ShownItems shownItems);

  // Appends the run ((UTF-8 length of text + startOffset, UTF-8 length of
  // run + lengthOffset), target) to the style's runs.
  ZELMWHATSNEW_EXPORT void CaptureStyle(StyleID style, const UTF16String& text,
                                        const UTF16String& run, int startOffset, int lengthOffset,
                                        const UTF16String& target, StyleMap& styleMap) const;

  // A "$$$/" template resolved through the localizer; any other text
  // converted to UTF-16 unchanged.
  ZELMWHATSNEW_EXPORT static UTF16String LocalizeIfNecessary(const UTF8String& text);

 protected:
  friend FeatureListData TestParseWhatsNewData(const UTF8String& data);

  // An empty list with its current version set; no stage has run.
  FeatureListData(GetFunction getFunction, SetFunction setFunction);

  // Refresh, empty the items, merge the beta features, parse, bubble.
  void InitWithData(const UTF8String& data);
  void ParseWhatsNewData(const UTF8String& data);
  void ParseBetaFeatures();
  void EnsureSpecialCaseItemExists(const UTF8String& key, const UTF8String& name,
                                   const UTF8String& description);
  void InsertFeatureListItem(std::shared_ptr<FeatureListItem> item);
  void BubbleUnlockedItemsToTheTop();
  const UTF8String GetNewSeenState() const;

 private:
  ItemMap featureItems;
  KeyList orderedFeatureKeys;
  GuidSet seenGuids;
  GuidSet newlySeenGuids;
  UTF8String currentAppVersion;
  VersionSet seenAppVersions;
  UTF8String lastSeenAppVersion;
  UTF8String changesSinceVersion;
  // The length of the last display text, reserved for the next one.
  std::size_t lastDisplayLength = 0;
  GetFunction getFunction;
  SetFunction setFunction;
};

}  // namespace zelmwhatsnew
