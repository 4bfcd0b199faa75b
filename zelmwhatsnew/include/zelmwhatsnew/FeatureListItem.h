// One entry of a What's New list: a beta feature or one of the four sections,
// with its change lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zelmappsupport/BetaFeatures.h"
#include "zelmwhatsnew/Export.h"
#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew {

class FeatureListDetail;  // a change line; internal to the library
class ChangeSeenGuids;    // internal: memoized change identities
class ShownChanges;       // internal: told of the change lines an item shows
class SeenLookup;         // internal: the seen identities a walk asks about
class FeatureListData;

// Items are shared: the copies of a FeatureListData, the copies of an item
// and the lists that hold them all reach the same change lines, so use them
// from one thread at a time together with the list they came from.
//
// Not for derivation: the protected members (AddFeatureDetail,
// MixFeatureIntoGuid, the field key constants) serve the library's own
// loading and identities and are not exported from the shared library, so a
// class derived in a host could not link them. The field map is read through
// GetFields, keyed by the constants' values such as "kFeatureName".
class FeatureListItem {
 public:
  // A loaded list keeps its change lines and their values in one arena of
  // its own, released in one step. Each change line's shared_ptr has its
  // control block in that arena, and the control block holds the arena
  // alive: an item or a change line that a host keeps stays whole after
  // the list is gone or reloaded.
  using ChangeList = std::vector<std::shared_ptr<FeatureListDetail>>;

  // key: the item's key (an issue-tracker key or a section key); betaKey: the
  // key of its beta feature in the registry, empty for sections. The item
  // starts with no change lines, internalOverride false, and empty view-more,
  // preferences-UI and custom rating fields.
  ZELMWHATSNEW_EXPORT FeatureListItem(const UTF8String& key, const std::string& betaKey,
                                      const UTF8String& name, const UTF8String& description,
                                      zelm::feature::VisibilityInAllClientApps visibility);

  FeatureListItem(const FeatureListItem&) = default;
  FeatureListItem& operator=(const FeatureListItem&) = default;
  ~FeatureListItem() = default;

  ZELMWHATSNEW_EXPORT const UTF8String& GetFeatureName() const;
  ZELMWHATSNEW_EXPORT const UTF8String& GetFeatureDescription() const;
  ZELMWHATSNEW_EXPORT const UTF8String& GetFeatureViewMoreURL() const;
  ZELMWHATSNEW_EXPORT const UTF8String& GetFeaturePrefsUI() const;
  ZELMWHATSNEW_EXPORT const UTF8String& GetCustomRatingStr() const;
  ZELMWHATSNEW_EXPORT void SetCustomRatingStr(const UTF8String& text);

  UTF8String GetFeatureJiraIDKey() const { return jiraIDKey; }
  std::string GetBetaFeatureInternalKey() const { return betaFeatureInternalKey; }
  bool IsItemInternalOverride() const { return internalOverride; }
  // True exactly when the visibility is 1.
  bool IsHiddenByDefault() const { return visibility == 1; }
  zelm::feature::VisibilityInAllClientApps GetVisibility() const { return visibility; }
  const ChangeList& GetAllChanges() const { return changes; }
  // The five text fields, keyed by the field key constants' values.
  const FieldMap& GetFields() const { return fields; }

  // Content identities, recomputed from the fields at every call.
  ZELMWHATSNEW_EXPORT const Guid GetItemSeenGuid() const;
  ZELMWHATSNEW_EXPORT const Guid GetItemRatedGuid() const;
  ZELMWHATSNEW_EXPORT bool ItemHasBeenSeen(const GuidSet& seen) const;
  ZELMWHATSNEW_EXPORT bool ItemHasBeenRated(const GuidSet& seen) const;

  // Whether the user is shown this item for the display flags, given the
  // seen identities and the versions in which What's New was seen. The
  // platform filter asks the core library for the client platform: a name
  // that is empty or begins with "win" is Windows, one that begins with
  // "mac" is Mac (ASCII letters, any case), and on any other platform a row
  // that names a platform is dropped.
  ZELMWHATSNEW_EXPORT bool ShouldShowItemToUser(const Flags& flags, const GuidSet& seen,
                                                const VersionSet& versions) const;
  // Seen and not yet rated.
  ZELMWHATSNEW_EXPORT bool ShowForRating(const GuidSet& seen) const;
  // True when usage logging is off and the user lacks the internal-features right.
  ZELMWHATSNEW_EXPORT static bool AnalyticsDisabled();

 protected:
  friend class FeatureListData;

  // Attaches a change line, taking over its view-more address and its
  // hide-from-external salience as the rules for items say.
  void AddFeatureDetail(std::shared_ptr<FeatureListDetail> detail);
  void MixFeatureIntoGuid(zelm::MixHashGuidT<zelm::Murmur3MixerState>& mixer) const;

  static const std::string kKeyFeatureName;
  static const std::string kKeyFeatureDescription;
  static const std::string kKeyFeatureViewMoreURL;
  static const std::string kKeyFeaturePrefsUI;
  static const std::string kKeyCustomRatingRequestStr;

 private:
  // The same questions, for the list's own walks, with each change line's
  // seen identity computed at most once. With shownChanges, every change
  // line is put through the change filter and the ones it shows are passed
  // on, in order, during the same walk.
  bool ShouldShowItemToUser(const Flags& flags, const SeenLookup& seen, const VersionSet& versions,
                            ChangeSeenGuids& memo, ShownChanges* shownChanges = nullptr) const;
  Guid GetItemSeenGuid(ChangeSeenGuids& memo) const;
  Guid GetItemRatedGuid(const ChangeSeenGuids& memo) const;

  UTF8String jiraIDKey;
  std::string betaFeatureInternalKey;
  bool internalOverride = false;
  zelm::feature::VisibilityInAllClientApps visibility;
  FieldMap fields;
  ChangeList changes;
};

}  // namespace zelmwhatsnew
