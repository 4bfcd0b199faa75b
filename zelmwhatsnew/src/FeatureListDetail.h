// One change line of a What's New list: the ten fields of its row and the
// two marks the loader leaves for the review annotations. Internal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelmwhatsnew/FeatureListItem.h"
#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew {

class ChangeSeenGuids;

class FeatureListDetail {
 public:
  // The ten fields, in the order of the key constants below.
  FeatureListDetail(const UTF8String& description, const UTF8String& versionAdded,
                    const UTF8String& jiraEpicID, const UTF8String& jiraStoryBugTaskID,
                    const UTF8String& salience, const UTF8String& relevantFirstVersion,
                    const UTF8String& relevantPlatform, const UTF8String& requestFeedback,
                    const UTF8String& viewMoreURL, const UTF8String& shaNum);

  // The ten fields by value, in the order of the key constants below.
  using Values = std::array<UTF8String, 10>;
  explicit FeatureListDetail(Values values);

  // The ten fields, each looked up once. A walk over an item's change lines
  // reads each change line's fields once and asks all its questions of them,
  // instead of looking a field up again for every question.
  struct Fields {
    const UTF8String& description;
    const UTF8String& versionAdded;
    const UTF8String& jiraEpicID;
    const UTF8String& jiraStoryBugTaskID;
    const UTF8String& salience;
    const UTF8String& relevantFirstVersion;
    const UTF8String& relevantPlatform;
    const UTF8String& requestFeedback;
    const UTF8String& viewMoreURL;
    const UTF8String& shaNum;
  };
  Fields ReadFields() const;

  const UTF8String& GetDescription() const { return fields.at(kKeyDescription); }
  const UTF8String& GetVersionAdded() const { return fields.at(kKeyVersionAdded); }
  const UTF8String& GetJIRAEpicID() const { return fields.at(kKeyJIRAEpicID); }
  const UTF8String& GetJIRAStoryBugTaskID() const { return fields.at(kKeyJIRAStoryBugTaskID); }
  const UTF8String& GetSalience() const { return fields.at(kKeySalienceOptional); }
  const UTF8String& GetRelevantFirstVersion() const {
    return fields.at(kKeyRelevantFirstVersionOptional);
  }
  const UTF8String& GetRelevantPlatform() const { return fields.at(kKeyRelevantPlatformOptional); }
  const UTF8String& GetRequestFeedback() const { return fields.at(kKeyRequestFeedbackOptional); }
  const UTF8String& GetViewMoreURL() const { return fields.at(kKeyViewMoreURL); }
  const UTF8String& GetSHANum() const { return fields.at(kKeySHANum); }
  const FieldMap& GetFields() const { return fields; }

  bool HasUnknownGroupingID() const { return unknownGroupingID; }
  bool HasDuplicateViewMoreURL() const { return duplicateViewMoreURL; }
  void SetUnknownGroupingID(bool value) { unknownGroupingID = value; }
  void SetDuplicateViewMoreURL(bool value) { duplicateViewMoreURL = value; }

  // Salience tests, ignoring case.
  bool IsHideBetaFeature() const;
  bool IsHideBetaFeatureFromExternal() const;
  bool IsUnhideBetaFeature() const;
  bool IsUnreviewed() const;

  // A platform other than empty, "Mac" or "Win" (ignoring case).
  bool HasMalformedPlatform() const;
  // A salience other than empty or one of the seven keywords (ignoring case).
  bool HasMalformedSalience() const;
  // False only for an address that begins with "https://" exactly.
  bool HasMalformedViewMoreURL() const;
  // The same tests of a value.
  static bool IsMalformedPlatform(std::string_view platform);
  static bool IsMalformedSalience(std::string_view salience);
  static bool IsMalformedViewMoreURL(std::string_view address);

  // A dotted version as a number: the last part counts 1, the one before it
  // 1000, and so on; parts that are no decimal number count 0. Wraps on overflow.
  static std::int64_t VersionToNumber(const UTF8String& version);

  // The change filter: whether the user sees this change for the flags.
  bool ShouldShowChangeToUser(const Flags& flags, const GuidSet& seen,
                              const VersionSet& versions) const;
  // The same, with this change's seen identity taken from memo at index.
  bool ShouldShowChangeToUser(const Flags& flags, const GuidSet& seen, const VersionSet& versions,
                              ChangeSeenGuids& memo, std::size_t index) const;
  static bool ShouldShowChangeToUser(const Fields& fields, const Flags& flags, const GuidSet& seen,
                                     const VersionSet& versions, ChangeSeenGuids& memo,
                                     std::size_t index);

  // Content identities, recomputed at every call.
  Guid GetChangeSeenGuid() const;
  Guid GetChangeRatedGuid() const;
  bool ChangeHasBeenSeen(const GuidSet& seen) const;
  void MixChangeIntoGuid(zelm::MixHashGuidT<zelm::Murmur3MixerState>& mixer) const;
  static Guid ChangeSeenGuidOf(const Fields& fields);

  static const std::string kKeyDescription;
  static const std::string kKeyVersionAdded;
  static const std::string kKeyJIRAEpicID;
  static const std::string kKeyJIRAStoryBugTaskID;
  static const std::string kKeySalienceOptional;
  static const std::string kKeyRelevantFirstVersionOptional;
  static const std::string kKeyRelevantPlatformOptional;
  static const std::string kKeyRequestFeedbackOptional;
  static const std::string kKeyViewMoreURL;
  static const std::string kKeySHANum;

 private:
  bool unknownGroupingID = false;
  bool duplicateViewMoreURL = false;
  FieldMap fields;
};

// The seen versions of one question or display as numbers, sorted, so that
// the relevance test of a change line is a binary search instead of a
// conversion of every version. Converted at the first test: most questions
// never make one.
class SeenVersionNumbers {
 public:
  // Whether a version of the set converts to a number in [low, high); the
  // set must be the same at every call.
  bool AnyBetween(std::int64_t low, std::int64_t high, const VersionSet& versions);

 private:
  std::vector<std::int64_t> numbers_;
  bool converted_ = false;
};

// The seen identities of an item's change lines, each computed at most once
// during one question or display, and whether each has a message and a
// rating request. A memo serves one question or display: one seen set and
// one version set.
class ChangeSeenGuids {
 public:
  // eager: compute every identity during the item's first walk, for a
  // caller that needs them all, so that later walks need not touch the
  // change lines again.
  explicit ChangeSeenGuids(const FeatureListItem::ChangeList& changes, bool eager = false)
      : changes_(&changes), guids_(changes.size()), marks_(changes.size()), eager_(eager) {}
  // The identity of one change line, as index 0.
  explicit ChangeSeenGuids(const FeatureListDetail& change)
      : single_(&change), guids_(1), marks_(1) {}

  // Starts over for the change lines of another item, keeping the room of
  // the lists, so that a walk over many items allocates them once.
  void Reset(const FeatureListItem::ChangeList& changes) {
    changes_ = &changes;
    guids_.assign(changes.size(), std::nullopt);
    marks_.assign(changes.size(), 0);
  }

  const Guid& At(std::size_t index);
  // The same, from the change line's fields when they are already read.
  const Guid& At(std::size_t index, const FeatureListDetail::Fields& fields);
  bool Eager() const { return eager_; }
  bool Known(std::size_t index) const { return guids_[index].has_value(); }
  // Whether the change has a message, and a rating request; only once
  // Known(index).
  bool HasMessage(std::size_t index) const { return (marks_[index] & kHasMessage) != 0; }
  bool HasRequest(std::size_t index) const { return (marks_[index] & kHasRequest) != 0; }
  // The seen versions of the question, kept over Reset.
  SeenVersionNumbers& Versions() { return versions_; }

 private:
  static constexpr unsigned char kHasMessage = 1;
  static constexpr unsigned char kHasRequest = 2;

  const FeatureListDetail& Change(std::size_t index) const;

  const FeatureListItem::ChangeList* changes_ = nullptr;
  const FeatureListDetail* single_ = nullptr;
  std::vector<std::optional<Guid>> guids_;
  std::vector<unsigned char> marks_;
  SeenVersionNumbers versions_;
  bool eager_ = false;
};

// Receives the change lines that the change filter shows during the walk
// that decides whether their item is shown. The walk may still hide the item
// after some change lines were passed on.
class ShownChanges {
 public:
  virtual void Shown(std::size_t index, const FeatureListDetail::Fields& fields) = 0;

 protected:
  ~ShownChanges() = default;
};

}  // namespace zelmwhatsnew
