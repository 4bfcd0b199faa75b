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
#include "zelmwhatsnew/LoadReport.h"
#include "zelmwhatsnew/Types.h"

namespace zelm::ui {
class ResourceManager;
}

namespace zelmwhatsnew {

class SeenIndex;  // internal: the seen identities laid out for the walks

namespace authoring {
struct DisplayMap;  // authoring/DisplayMap.h
}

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
// of the display text (zelm::UTF16to8 of it, in which an unpaired surrogate
// is the three bytes of U+FFFD), not UTF-16 units; target is the address of
// a link, else empty. A host either applies the runs to the UTF-8 form, or
// maps each byte offset to a UTF-16 position by measuring the text one
// character (a surrogate pair, or any other single unit) at a time with
// zelm::UTF8LengthOf, as UTF16PositionsOfUTF8Bytes in examples/host/main.cpp
// does. The runs of one style stand in the order they were recorded, which
// is text order; runs of different styles may overlap.
using StyleRun = std::pair<std::pair<std::int32_t, std::int32_t>, UTF16String>;
using StyleMap = std::unordered_map<StyleID, std::vector<StyleRun>>;

// What MarkItemHasBeenRated did with a key.
enum class RatingResult {
  kRecorded = 0,    // the item's rated identity recorded and the seen list written
  kSectionKey = 1,  // a section ("MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"), never rated
  kNoSuchItem = 2,  // no item has this key (exact bytes)
};

using ItemMap =
    std::unordered_map<UTF8String, std::shared_ptr<FeatureListItem>, zelm::UTF8StringHash>;
using KeyList = std::vector<UTF8String>;
using ShownItems = std::shared_ptr<ItemMap>;

// Threads: the library starts no thread and takes no lock of its own; every
// call runs, store functions included, on the calling thread. Use an object
// from one thread at a time, and count its copies with it, since they share
// their items.
//
// The store: the get and set functions given at construction are kept for
// the object's whole life and travel with every copy; a function that
// captures a store by reference needs that store to outlive the object and
// every copy of it. When either function is empty, both are replaced by the
// core library's debug database, so that one store is always read and
// written whole. The client version is taken once, at construction; the
// beta feature registry, the user's rights, the logging state, the client
// platform and the settings in the debug database are asked at each use. A
// host without platform libraries of its own sets all of them through the
// stand-ins' configuration calls (namespace zelm::config in
// zelmcore/HostConfig.h and zelmappsupport/HostConfig.h, and
// Localizer::SetTranslations, DebugDatabase::SetEntry).
//
// Exceptions: the library reports failures only by exceptions. Those of the
// get function propagate out of the constructors (and GetWhatsNew) and out of
// RefreshInternalSeenState; those of the set function out of
// GetFormattedTextForDisplay and MarkItemHasBeenRated. IsAnythingNew,
// IsAnythingNeedingRating and CaptureStyle call neither function.
//
// Not for derivation: the protected members are the library's own and are not
// exported from the shared library, so a class derived in a host could not
// link them. Hosts use the public constructors or GetWhatsNew.
class FeatureListData {
 public:
  // Loads the What's New text. When either store function is empty, both
  // are replaced by the debug database's. Reads the store's three keys once,
  // in the order of RefreshInternalSeenState.
  ZELMWHATSNEW_EXPORT FeatureListData(const UTF8String& data, GetFunction getFunction,
                                      SetFunction setFunction);
  // Loads the What's New text that the resource manager holds under the path
  // as a "csv" resource. A resource that the manager cannot find reads as an
  // empty text, not as an error: the list then holds the items of the beta
  // feature registry and the four sections, without change lines. Throws
  // std::invalid_argument for a null resource manager; an exception of the
  // resource manager propagates.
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
  // What the load made of its text (see LoadReport.h); copies carry it.
  const LoadReport& GetLoadReport() const { return loadReport; }

  // Rereads the seen state from the store (three reads: last version, version
  // list, seen list) and bubbles the features unlocked since to the top. The
  // display's newly seen identities count as seen only from here on. A get
  // that throws leaves the values read before it in place.
  ZELMWHATSNEW_EXPORT void RefreshInternalSeenState();
  // Records the item's rated identity and writes the seen list. key is the
  // item's key exactly as the registry's issue key gives it (the
  // GetFeatureJiraIDKey() of a shown item, such as "ZELM-2101"), not its beta
  // feature key; section keys and keys without an item, another letter case
  // included, are ignored and write nothing, and the result says which
  // (kRecorded only when the identity was recorded and written). The
  // identity is recorded before the write: when the set function throws,
  // this object counts the item as rated and the store does not.
  ZELMWHATSNEW_EXPORT RatingResult MarkItemHasBeenRated(const UTF8String& key);

  // Whether any item would be shown for the flags. Both questions see the
  // seen state as of the last refresh (construction counts as one), plus the
  // ratings marked since; what a display recorded counts only after the next
  // refresh, so after a display IsAnythingNew stays true until
  // RefreshInternalSeenState: a badge refreshes before it asks again.
  ZELMWHATSNEW_EXPORT bool IsAnythingNew(const Flags& flags) const;
  // IsAnythingNew in the rating mode with the relevance and platform filters.
  ZELMWHATSNEW_EXPORT bool IsAnythingNeedingRating() const;

  // Renders the list, fills styleMap (emptied first) with the runs of the
  // text and, when shownItems holds a map, copies of the shown items; records
  // what was shown and writes the seen state to the store at the end. Every
  // description line opens with two U+FEFF (ZERO WIDTH NO-BREAK SPACE; six
  // UTF-8 bytes, two UTF-16 units) before its tab: they draw nothing and mark
  // the line as a description, for a view that lays descriptions out apart
  // from change lines; the runs count them.
  // The three writes (seen list, last version, version list) come after
  // everything else: when the set function throws, styleMap, shownItems and
  // the newly seen identities are filled, the writes before it stand, and no
  // text is returned.
  ZELMWHATSNEW_EXPORT const UTF16String GetFormattedTextForDisplay(const Flags& flags,
                                                                   const UTF16String& separator,
                                                                   StyleMap& styleMap,
                                                                   ShownItems shownItems);
  // The same display; with a displayMap, also fills it (emptied first) with
  // the items and change lines it showed and where each stands in the text
  // (see authoring/DisplayMap.h). The text, the runs, shownItems and the
  // writes to the store are those of the call above, which is this one with
  // a null displayMap.
  ZELMWHATSNEW_EXPORT const UTF16String
  GetFormattedTextForDisplay(const Flags& flags, const UTF16String& separator, StyleMap& styleMap,
                             ShownItems shownItems, authoring::DisplayMap* displayMap);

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
  // Rebuilds seenIndex from seenGuids; the set answers until it is built,
  // and when building it fails.
  void IndexSeenGuids();

  ItemMap featureItems;
  KeyList orderedFeatureKeys;
  GuidSet seenGuids;
  // seenGuids again, for the walks' questions; rebuilt at every change of
  // the set, shared by copies since it never changes once built.
  std::shared_ptr<const SeenIndex> seenIndex;
  GuidSet newlySeenGuids;
  UTF8String currentAppVersion;
  VersionSet seenAppVersions;
  UTF8String lastSeenAppVersion;
  UTF8String changesSinceVersion;
  LoadReport loadReport;
  // The length of the last display text, reserved for the next one.
  std::size_t lastDisplayLength = 0;
  GetFunction getFunction;
  SetFunction setFunction;
};

}  // namespace zelmwhatsnew
