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
  ForEachListElement(View(seen), [this](std::string_view text) {
    seenGuids.insert(Guid(UTF8String(text.data(), text.size())));
  });

  BubbleUnlockedItemsToTheTop();
}

const UTF8String FeatureListData::GetNewSeenState() const {
  GuidSet all(seenGuids);
  all.insert(newlySeenGuids.begin(), newlySeenGuids.end());
  UTF8String list;
  list.reserve(all.size() * 37);
  for (const Guid& guid : all) AppendListElement(list, View(guid.AsUTF8String()));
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
