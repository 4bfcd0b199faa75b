// Which change lines and items the user is shown for a set of display flags.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string_view>

#include "Text.h"
#include "file/Tokenizer.h"
#include "list/BetaFeatureItems.h"
#include "list/FeatureListDetail.h"
#include "state/Platform.h"
#include "state/SeenIndex.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmcore/Client.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace zelmwhatsnew {

namespace {

// The flags IsAnythingNeedingRating asks with: rating mode, relevance and platform.
constexpr unsigned char kNeedingRatingFlags =
    kFlagRatingMode | kFlagRelevanceFilter | kFlagPlatformFilter;

// The loader lays each item's change lines out one after the other, each
// followed by its values (see ChangeArena), so a walk steps forward through
// memory. At 100,000 rows that memory is no longer in the caches: the walk
// asks for the change line a few steps ahead and the start of its values,
// so that their misses overlap with the work on this one. A prefetch is
// only a hint: a change line made elsewhere costs some bandwidth and
// nothing else.
constexpr std::size_t kPrefetchDistance = 8;
constexpr std::uintptr_t kChangeLineSpan = 256;
constexpr std::uintptr_t kCacheLine = 64;

void PrefetchChangeLine(const FeatureListDetail& change) {
  const auto object = reinterpret_cast<std::uintptr_t>(&change);
  for (std::uintptr_t after = 0; after < kChangeLineSpan; after += kCacheLine) {
    __builtin_prefetch(reinterpret_cast<const void*>(object + after));
  }
}

// Relaxed: a count read by tests, ordering nothing; lists on other threads
// may convert at the same time.
std::atomic<std::uint64_t> versionSetConversions{0};

bool InternalFeaturesAllowed() {
  return zelm::feature::IsEntitlementSetToInternalFeaturesAllowed();
}

// The client platform is asked only for rows that name a platform, so a
// host may change it between questions like its other settings.
bool PlatformFilterDrops(std::string_view platform) {
  if (platform.empty() || FeatureListDetail::IsMalformedPlatform(platform)) return false;
  return !NamesRunningPlatform(platform, PlatformOfClient(View(zelm::GetClientPlatform())));
}

}  // namespace

bool SeenVersionNumbers::AnyBetween(std::int64_t low, std::int64_t high,
                                    const VersionSet& versions) {
  if (!converted_) {
    numbers_.reserve(versions.size());
    for (const UTF8String& version : versions) {
      numbers_.push_back(FeatureListDetail::VersionToNumber(version));
    }
    std::sort(numbers_.begin(), numbers_.end());
    converted_ = true;
    versionSetConversions.fetch_add(1, std::memory_order_relaxed);
  }
  const auto first = std::lower_bound(numbers_.begin(), numbers_.end(), low);
  return first != numbers_.end() && *first < high;
}

std::uint64_t SeenVersionNumbers::ConversionCount() {
  return versionSetConversions.load(std::memory_order_relaxed);
}

bool FeatureListDetail::ShouldShowChangeToUser(const Flags& flags, const GuidSet& seen,
                                               const VersionSet& versions) const {
  ChangeSeenGuids memo(*this);
  return ShouldShowChangeToUser(flags, seen, versions, memo, 0);
}

bool FeatureListDetail::ShouldShowChangeToUser(const Flags& flags, const GuidSet& seen,
                                               const VersionSet& versions, ChangeSeenGuids& memo,
                                               std::size_t index) const {
  return ShouldShowChangeToUser(ReadFields(), flags, SeenLookup(seen), versions, memo, index);
}

bool FeatureListDetail::ShouldShowChangeToUser(const Fields& fields, const Flags& flags,
                                               const SeenLookup& seen, const VersionSet& versions,
                                               ChangeSeenGuids& memo, std::size_t index) {
  if (flags.IsSet(kFlagPlatformFilter) && PlatformFilterDrops(View(fields.relevantPlatform))) {
    return false;
  }
  // Malformed saliences pass the salience filter; of the well-formed ones
  // only headlines do.
  const std::string_view salience = View(fields.salience);
  if (flags.IsSet(kFlagSalienceFilter) && !IsMalformedSalience(salience) &&
      !equalsIgnoringCase(salience, file_format::kSalienceHeadline)) {
    return false;
  }
  if (flags.IsSet(kFlagRelevanceFilter) && !fields.relevantFirstVersion.empty() &&
      !memo.Versions().AnyBetween(VersionViewToNumber(fields.relevantFirstVersion),
                                  VersionViewToNumber(fields.versionAdded), versions)) {
    return false;
  }
  const bool hasMessage = !fields.description.empty();
  const bool asksForRating = !fields.requestFeedback.empty();
  const bool ratingMode = flags.IsSet(kFlagRatingMode);
  if (flags.IsSet(kFlagNewChangesOnly) && !ratingMode) {
    if (asksForRating && !hasMessage) return false;
    if (seen.Contains(memo.At(index, fields))) return false;
  }
  if (ratingMode) {
    if (!asksForRating) return false;
    if (hasMessage && !seen.Contains(memo.At(index, fields))) return false;
  }
  return hasMessage || ratingMode;
}

bool FeatureListItem::AnalyticsDisabled() {
  return !zelm::analytics::SDMUsageLogger::IsLogging() && !InternalFeaturesAllowed();
}

bool FeatureListItem::ShowForRating(const GuidSet& seen) const {
  return !ItemHasBeenRated(seen) && ItemHasBeenSeen(seen);
}

bool FeatureListItem::ShouldShowItemToUser(const Flags& flags, const GuidSet& seen,
                                           const VersionSet& versions) const {
  ChangeSeenGuids memo(changes);
  return ShouldShowItemToUser(flags, SeenLookup(seen), versions, memo);
}

bool FeatureListItem::ShouldShowItemToUser(const Flags& flags, const SeenLookup& seen,
                                           const VersionSet& versions, ChangeSeenGuids& memo,
                                           ShownChanges* shownChanges) const {
  const bool ratingMode = flags.IsSet(kFlagRatingMode);
  if (ratingMode && (zelm::ApplicationStateManager::IsTerminating() || AnalyticsDisabled())) {
    return false;
  }
  const bool section = IsSectionKey(View(jiraIDKey));
  if (!section) {
    const char* betaKey = betaFeatureInternalKey.c_str();
    if (!zelm::feature::IsFeatureEnabled(betaKey) &&
        !zelm::feature::IsAvailableForUserEnablement(betaKey) && !SimulateShowingAllOffFeatures()) {
      return false;
    }
  }
  if ((IsInternalSectionKey(View(jiraIDKey)) || internalOverride) && !InternalFeaturesAllowed()) {
    return false;
  }
  if (section && changes.empty()) return false;

  bool hidden = IsHiddenByDefault();
  // Applies a change line's salience; true when the line hides the item.
  auto hidesItem = [&hidden, section](std::string_view salience) {
    if (equalsIgnoringCase(salience, file_format::kSalienceUnhideBetaFeature)) hidden = false;
    return !section && equalsIgnoringCase(salience, file_format::kSalienceHideBetaFeature);
  };
  bool shown = false;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (i + kPrefetchDistance < changes.size()) {
      PrefetchChangeLine(*changes[i + kPrefetchDistance]);
    }
    // The filter has no side effects: once one change passes, a walk that
    // needs nothing else of the change lines reads only their saliences.
    if (shown && shownChanges == nullptr && !memo.Eager()) {
      if (hidesItem(changes[i]->Salience())) return false;
      continue;
    }
    const FeatureListDetail::Fields changeFields = changes[i]->ReadFields();
    if (hidesItem(View(changeFields.salience))) return false;
    if (memo.Eager()) memo.At(i, changeFields);
    if (FeatureListDetail::ShouldShowChangeToUser(changeFields, flags, seen, versions, memo, i)) {
      shown = true;
      if (shownChanges != nullptr) shownChanges->Shown(i, changeFields);
    }
  }
  if (hidden) return false;
  if (section && !shown) return false;
  if (ratingMode) {
    return !section && shown && !seen.Contains(GetItemRatedGuid(memo)) &&
           seen.Contains(GetItemSeenGuid(memo));
  }
  if (flags.IsSet(kFlagNewChangesOnly)) return shown || !seen.Contains(GetItemSeenGuid(memo));
  return true;
}

bool FeatureListData::IsAnythingNew(const Flags& flags) const {
  const FeatureListItem::ChangeList noChanges;
  ChangeSeenGuids memo(noChanges);
  const SeenLookup seen(seenGuids, seenIndex.get());
  for (const UTF8String& key : orderedFeatureKeys) {
    const auto found = featureItems.find(key);
    if (found == featureItems.end()) continue;
    memo.Reset(found->second->GetAllChanges());
    if (found->second->ShouldShowItemToUser(flags, seen, seenAppVersions, memo)) return true;
  }
  return false;
}

bool FeatureListData::IsAnythingNeedingRating() const {
  return IsAnythingNew(Flags(kNeedingRatingFlags));
}

}  // namespace zelmwhatsnew
