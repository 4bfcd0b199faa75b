/*
 * Keeps the display order of the items as a list of keys beside the map that holds the items.
 * Insertion appends to that list, and bubbling later rearranges it through MoveKeysToFront without
 * touching the map.
 */
#include "list/ItemOrder.h"

#include <string_view>
#include <unordered_set>

#include "Text.h"
#include "list/BetaFeatureItems.h"
#include "zelmappsupport/BetaFeatures.h"

namespace zelmwhatsnew {

void MoveKeysToFront(KeyList& order, const std::vector<UTF8String>& keys) {
  if (keys.empty()) return;
  // The set holds views into keys, whose strings stay in place, so moving strings out of order
  // below cannot disturb it. With keys C, B, C and order A, B, C, B the result is C, B, A.
  std::unordered_set<std::string_view> moved;
  moved.reserve(keys.size());
  KeyList result;
  result.reserve(order.size() + keys.size());
  for (const UTF8String& key : keys) {
    if (moved.insert(View(key)).second) result.push_back(key);
  }
  for (UTF8String& key : order) {
    if (!moved.count(View(key))) result.push_back(std::move(key));
  }
  order = std::move(result);
}

void FeatureListData::InsertFeatureListItem(std::shared_ptr<FeatureListItem> item) {
  // The key is copied out first, because the next statement may move the item away.
  UTF8String key = item->GetFeatureJiraIDKey();
  featureItems.try_emplace(key, std::move(item));
  orderedFeatureKeys.push_back(std::move(key));
}

namespace {

// Switched on, and public, or internal while the user lacks the internal
// right (with the right, internal features are not treated as unlocked).
bool IsUnlocked(const FeatureListItem& item, const zelm::feature::BetaFeatureMap& registry) {
  const std::string betaKey = item.GetBetaFeatureInternalKey();
  const auto feature = registry.find(betaKey);
  if (feature == registry.end() || !zelm::feature::IsFeatureEnabled(betaKey.c_str())) return false;
  switch (feature->second.GetStage()) {
    case zelm::feature::kFeatureStagePublicBeta:
      return true;
    case zelm::feature::kFeatureStageInternal:
      return !zelm::feature::IsEntitlementSetToInternalFeaturesAllowed();
    default:
      return false;
  }
}

}  // namespace

void FeatureListData::BubbleUnlockedItemsToTheTop() {
  const auto& registry = zelm::feature::GetConstBetaFeatureMap();
  std::vector<UTF8String> unlocked;
  for (const UTF8String& key : orderedFeatureKeys) {
    const auto found = featureItems.find(key);
    if (found != featureItems.end() && IsUnlocked(*found->second, registry)) {
      unlocked.push_back(key);
    }
  }
  MoveKeysToFront(orderedFeatureKeys, unlocked);
  // This runs last so that the unreviewed section ends up ahead of the unlocked items; the section
  // key is put in even if the order lacked it.
  MoveKeysToFront(orderedFeatureKeys, {UTF8String(kSectionUnreviewed)});
}

}  // namespace zelmwhatsnew
