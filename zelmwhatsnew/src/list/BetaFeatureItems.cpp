// The items of the beta feature registry and the four section items.
#include "list/BetaFeatureItems.h"

#include <set>
#include <utility>

#include "Text.h"
#include "display/Templates.h"
#include "list/ItemOrder.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmcore/DebugDatabase.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace zelmwhatsnew {

namespace {

const char* const kSimulateAllOffFeaturesKey =
    "zelmappsupport.betafeature.SimulateShowingAllOffFeaturesInWhatsNew";
const char* const kSimulateAllUnlockCodesKey =
    "zelmappsupport.betafeature.SimulateShowingAllUnlockCodesInWhatsNew";

}  // namespace

bool IsSectionKey(std::string_view key) {
  return equalsIgnoringCase(key, kSectionMisc) || equalsIgnoringCase(key, kSectionBugfix) ||
         equalsIgnoringCase(key, kSectionInternal) || equalsIgnoringCase(key, kSectionUnreviewed);
}

bool IsInternalSectionKey(std::string_view key) {
  return equalsIgnoringCase(key, kSectionInternal) || equalsIgnoringCase(key, kSectionUnreviewed);
}

bool GetDebugSwitch(const UTF8String& key, bool defaultValue) {
  const UTF8String value =
      zelm::DebugDatabase::Instance().GetEntry(key, defaultValue ? "true" : "false");
  return value == "true";
}

bool SimulateShowingAllOffFeatures() {
  return zelm::feature::IsEntitlementSetToInternalFeaturesAllowed() &&
         GetDebugSwitch(kSimulateAllOffFeaturesKey, false);
}

bool SimulateShowingAllUnlockCodes() {
  return zelm::feature::IsEntitlementSetToInternalFeaturesAllowed() &&
         GetDebugSwitch(kSimulateAllUnlockCodesKey, false);
}

// Every registry entry becomes an item, in key order; the keys are then
// sorted by (name, key) as unsigned bytes. A pair is noted for every entry,
// also one whose item was dropped for a JIRA ID already present, so such a
// key takes the place of the smaller of the names.
void FeatureListData::ParseBetaFeatures() {
  const auto& registry = zelm::feature::GetConstBetaFeatureMap();
  std::set<std::pair<UTF8String, UTF8String>> byName;
  for (const auto& [betaKey, feature] : registry) {
    auto item = std::make_shared<FeatureListItem>(zelm::Std8ToUTF8String(feature.GetJIRAID()),
                                                  betaKey, zelm::UTF16to8(feature.GetDisplayName()),
                                                  zelm::UTF16to8(feature.GetDisplayDescription()),
                                                  feature.GetVisibility());
    byName.emplace(item->GetFeatureName(), item->GetFeatureJiraIDKey());
    InsertFeatureListItem(std::move(item));
  }
  std::vector<UTF8String> sortedKeys;
  sortedKeys.reserve(byName.size());
  for (const auto& pair : byName) sortedKeys.push_back(pair.second);
  MoveKeysToFront(orderedFeatureKeys, sortedKeys);

  EnsureSpecialCaseItemExists(UTF8String(kSectionMisc), templates::kSectionMiscName, {});
  EnsureSpecialCaseItemExists(UTF8String(kSectionBugfix), templates::kSectionBugfixName, {});
  EnsureSpecialCaseItemExists(UTF8String(kSectionInternal), templates::kSectionInternalName, {});
  EnsureSpecialCaseItemExists(UTF8String(kSectionUnreviewed), templates::kSectionUnreviewedName,
                              {});
}

void FeatureListData::EnsureSpecialCaseItemExists(const UTF8String& key, const UTF8String& name,
                                                  const UTF8String& description) {
  if (featureItems.count(key)) return;
  InsertFeatureListItem(std::make_shared<FeatureListItem>(key, std::string(), name, description,
                                                          zelm::feature::kVisibilityDefault));
}

}  // namespace zelmwhatsnew
