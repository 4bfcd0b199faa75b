// Which change lines and items the user is shown for a set of display flags.
#include <string_view>

#include "FeatureListDetail.h"
#include "Sections.h"
#include "Text.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmcore/Client.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace zelmwhatsnew {

namespace {

// The platform keyword of the file that names the platform this build runs on.
constexpr std::string_view kOwnPlatformKeyword = "Win";
constexpr std::string_view kHeadlineSalience = "Headline";
// The flags IsAnythingNeedingRating asks with: rating mode, relevance and platform.
constexpr unsigned char kNeedingRatingFlags =
    kFlagRatingMode | kFlagRelevanceFilter | kFlagPlatformFilter;

bool InternalFeaturesAllowed() {
  return zelm::feature::IsEntitlementSetToInternalFeaturesAllowed();
}

// The range is half-open: with low 5 and high 8, a version numbered 5 or 7 matches and one
// numbered 8 does not. When low is not below high, nothing matches.
bool SeenInAnyVersionBetween(std::int64_t low, std::int64_t high, const VersionSet& versions) {
  for (const UTF8String& version : versions) {
    const std::int64_t number = FeatureListDetail::VersionToNumber(version);
    if (low <= number && number < high) return true;
  }
  return false;
}

}  // namespace

bool FeatureListDetail::ShouldShowChangeToUser(const Flags& flags, const GuidSet& seen,
                                               const VersionSet& versions) const {
  ChangeSeenGuids memo(*this);
  return ShouldShowChangeToUser(flags, seen, versions, memo, 0);
}

// The filters run in turn and the first that fails decides. The index must be this change's own
// position in the memo, or the seen tests would look up another change's identity.
bool FeatureListDetail::ShouldShowChangeToUser(const Flags& flags, const GuidSet& seen,
                                               const VersionSet& versions, ChangeSeenGuids& memo,
                                               std::size_t index) const {
  const std::string_view platform = View(GetRelevantPlatform());
  if (flags.IsSet(kFlagPlatformFilter) && !platform.empty() && !HasMalformedPlatform() &&
      !equalsIgnoringCase(platform, kOwnPlatformKeyword)) {
    return false;
  }
  // Malformed saliences pass the salience filter; of the well-formed ones
  // only headlines do.
  if (flags.IsSet(kFlagSalienceFilter) && !HasMalformedSalience() &&
      !equalsIgnoringCase(View(GetSalience()), kHeadlineSalience)) {
    return false;
  }
  // Keeps a change for users who have run a version from its first relevant one up to, but not
  // including, the one that added it. An empty first version passes.
  if (flags.IsSet(kFlagRelevanceFilter) && !GetRelevantFirstVersion().empty() &&
      !SeenInAnyVersionBetween(VersionToNumber(GetRelevantFirstVersion()),
                               VersionToNumber(GetVersionAdded()), versions)) {
    return false;
  }
  const bool hasMessage = !GetDescription().empty();
  const bool asksForRating = !GetRequestFeedback().empty();
  const bool ratingMode = flags.IsSet(kFlagRatingMode);
  if (flags.IsSet(kFlagNewChangesOnly) && !ratingMode) {
    // The final return would refuse this change too; leaving here spares the lookup of its
    // identity.
    if (asksForRating && !hasMessage) return false;
    if (seen.count(memo.At(index)) != 0) return false;
  }
  if (ratingMode) {
    if (!asksForRating) return false;
    // A change with a message must have been seen before it can be rated. One without a message
    // has nothing to be seen first, so it passes straight away.
    if (hasMessage && seen.count(memo.At(index)) == 0) return false;
  }
  return hasMessage || ratingMode;
}

// Rating stays possible with usage logging off as long as the internal-features right is held;
// both must be missing to disable it.
bool FeatureListItem::AnalyticsDisabled() {
  return !zelm::analytics::SDMUsageLogger::IsLogging() && !InternalFeaturesAllowed();
}

bool FeatureListItem::ShowForRating(const GuidSet& seen) const {
  return !ItemHasBeenRated(seen) && ItemHasBeenSeen(seen);
}

bool FeatureListItem::ShouldShowItemToUser(const Flags& flags, const GuidSet& seen,
                                           const VersionSet& versions) const {
  ChangeSeenGuids memo(changes);
  return ShouldShowItemToUser(flags, seen, versions, memo);
}

// Tests that concern the whole item come first, then the loop over its changes, then the verdict.
// Shown(i) may already have been called for some changes when a later test returns false, so what
// shownChanges collected counts only if the result is true.
bool FeatureListItem::ShouldShowItemToUser(const Flags& flags, const GuidSet& seen,
                                           const VersionSet& versions,
                                           ChangeSeenGuids& memo,
                                           ShownChanges* shownChanges) const {
  const bool ratingMode = flags.IsSet(kFlagRatingMode);
  if (ratingMode && (zelm::ApplicationStateManager::IsTerminating() || AnalyticsDisabled())) {
    return false;
  }
  const bool section = IsSectionKey(View(jiraIDKey));
  if (!section) {
    // Section keys skip this test. Any other item passes if its feature is on, if the user may
    // turn it on, or if the debug switch asks for all features that are off.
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

  // One unhiding change lifts the default, wherever it stands in the list. A hiding change ends
  // the method for a non-section item, so it wins over an unhiding one in either order.
  bool hidden = IsHiddenByDefault();
  bool shown = false;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const auto& change = changes[i];
    if (change->IsHideBetaFeature() && !section) return false;
    if (change->IsUnhideBetaFeature()) hidden = false;
    // With an eager memo, At runs for each change the loop reaches, even where the filter below is
    // skipped.
    if (memo.Eager()) memo.At(i);
    // The filter has no side effects: once one change passes, the others
    // need only be checked for their saliences, unless they are asked for.
    if ((shownChanges != nullptr || !shown) &&
        change->ShouldShowChangeToUser(flags, seen, versions, memo, i)) {
      shown = true;
      if (shownChanges != nullptr) shownChanges->Shown(i);
    }
  }
  if (hidden) return false;
  // A section needs at least one shown change; a feature item without any goes on to the tests
  // below.
  if (section && !shown) return false;
  // The item must hold a change to rate, be seen as an item, and not be rated yet.
  if (ratingMode) {
    return !section && shown && !ItemHasBeenRated(seen) && seen.count(GetItemSeenGuid(memo)) != 0;
  }
  // An item whose changes are all seen is still new while its own identity is missing from the
  // seen set; a shown change makes it new even if that identity is there.
  if (flags.IsSet(kFlagNewChangesOnly)) return shown || seen.count(GetItemSeenGuid(memo)) == 0;
  return true;
}

// Tests newness only as far as the flags ask for it, against the list's stored seen state. Keys
// without an item are passed over, and the first item shown ends the search.
bool FeatureListData::IsAnythingNew(const Flags& flags) const {
  for (const UTF8String& key : orderedFeatureKeys) {
    const auto found = featureItems.find(key);
    if (found != featureItems.end() &&
        found->second->ShouldShowItemToUser(flags, seenGuids, seenAppVersions)) {
      return true;
    }
  }
  return false;
}

// Sections never count here, because rating mode refuses them in ShouldShowItemToUser.
bool FeatureListData::IsAnythingNeedingRating() const {
  return IsAnythingNew(Flags(kNeedingRatingFlags));
}

}  // namespace zelmwhatsnew
