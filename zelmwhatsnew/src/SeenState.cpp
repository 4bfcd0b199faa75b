// Reading and writing what the user has seen and rated.
#include "SeenState.h"

#include "Sections.h"
#include "Text.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace zelmwhatsnew {

// The store is read in a fixed order: last version, version list, seen list.
void FeatureListData::RefreshInternalSeenState() {
  lastSeenAppVersion = getFunction(kStoreKeyLastVersion);

  const UTF8String versions = getFunction(kStoreKeyAllVersions);
  seenAppVersions.clear();
  ForEachListElement(View(versions), [this](std::string_view version) {
    seenAppVersions.emplace(version.data(), version.size());
  });
  seenAppVersions.insert(currentAppVersion);

  const UTF8String seen = getFunction(kStoreKeySeenItems);
  newlySeenGuids.clear();
  seenGuids.clear();
  // One buffer for the texts of all elements: a Guid's text is too long to
  // stay within the string itself.
  seenGuids.reserve(seen.size() / 37 + 1);
  UTF8String element;
  ForEachListElement(View(seen), [this, &element](std::string_view text) {
    element.assign(text.data(), text.size());
    seenGuids.insert(Guid(element));
  });

  BubbleUnlockedItemsToTheTop();
}

const UTF8String FeatureListData::GetNewSeenState() const {
  // The union without a copy of either set: the newly seen identities that
  // were seen before are left out.
  UTF8String list;
  list.reserve((seenGuids.size() + newlySeenGuids.size()) * 37);
  for (const Guid& guid : seenGuids) AppendListElement(list, View(guid.AsUTF8String()));
  for (const Guid& guid : newlySeenGuids) {
    if (!seenGuids.count(guid)) AppendListElement(list, View(guid.AsUTF8String()));
  }
  return list;
}

void FeatureListData::MarkItemHasBeenRated(const UTF8String& key) {
  if (IsSectionKey(View(key))) return;
  const auto found = featureItems.find(key);
  if (found == featureItems.end()) return;
  seenGuids.insert(found->second->GetItemRatedGuid());
  setFunction(kStoreKeySeenItems, GetNewSeenState());
}

}  // namespace zelmwhatsnew
