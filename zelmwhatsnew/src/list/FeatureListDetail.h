// One change line of a What's New list: the ten fields of its row and the
// two marks the loader leaves for the review annotations. Internal.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list/ChangeArena.h"
#include "zelmwhatsnew/FeatureListItem.h"
#include "zelmwhatsnew/Types.h"
#include "zelmwhatsnew/authoring/FileFormat.h"

namespace zelmwhatsnew {

class ChangeSeenGuids;
class SeenLookup;

// The column of the file that fills each of the ten values of a change
// line, in the order of its key constants, which its constructors, its
// Fields and the identities follow.
inline constexpr authoring::Column kColumnOfValue[10] = {
    authoring::Column::kDescription,      authoring::Column::kVersionAdded,
    authoring::Column::kGroupingID,       authoring::Column::kIssueKey,
    authoring::Column::kSalience,         authoring::Column::kRelevantFirstVersion,
    authoring::Column::kRelevantPlatform, authoring::Column::kRequestFeedback,
    authoring::Column::kViewMoreURL,      authoring::Column::kSHANum};

// kColumnOfValue inverted: the value that each column fills, in file order.
constexpr std::array<std::size_t, 10> ValuesOfColumns() {
  std::array<std::size_t, 10> values{};
  for (std::size_t i = 0; i < 10; ++i) values[static_cast<std::size_t>(kColumnOfValue[i])] = i;
  return values;
}
inline constexpr std::array<std::size_t, 10> kValueOfColumn = ValuesOfColumns();
// Every column fills one value.
constexpr bool EveryColumnFillsOneValue() {
  for (std::size_t column = 0; column < 10; ++column) {
    if (static_cast<std::size_t>(kColumnOfValue[kValueOfColumn[column]]) != column) return false;
  }
  return true;
}
static_assert(EveryColumnFillsOneValue());

// The ten values lie one after the other in one piece of memory: in the
// loaded list's arena, just after the change line itself (see ChangeArena),
// or, for a change line made on its own or copied, in memory it owns. A copy
// therefore never depends on the list it was copied from.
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

  // The same order; the change line owns a copy of the values.
  using ValueViews = std::array<std::string_view, 10>;
  explicit FeatureListDetail(const ValueViews& values);
  // The same order; the values are copied into the lane, which must belong
  // to the arena that holds this change line. Throws std::length_error when
  // they take 4 GiB or more.
  FeatureListDetail(const ValueViews& values, ChangeArena::Lane& lane);

  FeatureListDetail(const FeatureListDetail& other);
  // Takes over the memory of a change line that owns its values; copies the
  // values of one in an arena.
  FeatureListDetail(FeatureListDetail&& other);
  FeatureListDetail& operator=(FeatureListDetail other);
  ~FeatureListDetail();

  // The ten fields, in the order of the key constants below. A walk over an
  // item's change lines reads them once and asks all its questions of
  // them; they stay valid as long as the change line.
  struct Fields {
    std::string_view description;
    std::string_view versionAdded;
    std::string_view jiraEpicID;
    std::string_view jiraStoryBugTaskID;
    std::string_view salience;
    std::string_view relevantFirstVersion;
    std::string_view relevantPlatform;
    std::string_view requestFeedback;
    std::string_view viewMoreURL;
    std::string_view shaNum;
  };
  Fields ReadFields() const;
  std::string_view Description() const { return Value(kDescriptionAt); }
  std::string_view Salience() const { return Value(kSalienceAt); }
  std::string_view RequestFeedback() const { return Value(kRequestFeedbackAt); }
  std::string_view ViewMoreURL() const { return Value(kViewMoreURLAt); }

  // The fields as the data model describes a change line: a map by key
  // constant. Made at the first call, once even when threads call at the
  // same time, and kept; for tools and hosts that look at a change line
  // field by field. The library's own walks use ReadFields.
  const FieldMap& GetFields() const;
  const UTF8String& GetDescription() const { return GetFields().at(kKeyDescription); }
  const UTF8String& GetVersionAdded() const { return GetFields().at(kKeyVersionAdded); }
  const UTF8String& GetJIRAEpicID() const { return GetFields().at(kKeyJIRAEpicID); }
  const UTF8String& GetJIRAStoryBugTaskID() const { return GetFields().at(kKeyJIRAStoryBugTaskID); }
  const UTF8String& GetSalience() const { return GetFields().at(kKeySalienceOptional); }
  const UTF8String& GetRelevantFirstVersion() const {
    return GetFields().at(kKeyRelevantFirstVersionOptional);
  }
  const UTF8String& GetRelevantPlatform() const {
    return GetFields().at(kKeyRelevantPlatformOptional);
  }
  const UTF8String& GetRequestFeedback() const {
    return GetFields().at(kKeyRequestFeedbackOptional);
  }
  const UTF8String& GetViewMoreURL() const { return GetFields().at(kKeyViewMoreURL); }
  const UTF8String& GetSHANum() const { return GetFields().at(kKeySHANum); }

  // The line of the file on which the change's row begins, counted from 1;
  // 0 for a change line that no loader made.
  std::uint32_t FileLine() const { return fileLine_; }
  void SetFileLine(std::uint32_t line) { fileLine_ = line; }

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
  // The same of a version in place.
  static std::int64_t VersionViewToNumber(std::string_view version);

  // The change filter: whether the user sees this change for the flags.
  bool ShouldShowChangeToUser(const Flags& flags, const GuidSet& seen,
                              const VersionSet& versions) const;
  // The same, with this change's seen identity taken from memo at index.
  bool ShouldShowChangeToUser(const Flags& flags, const GuidSet& seen, const VersionSet& versions,
                              ChangeSeenGuids& memo, std::size_t index) const;
  static bool ShouldShowChangeToUser(const Fields& fields, const Flags& flags,
                                     const SeenLookup& seen, const VersionSet& versions,
                                     ChangeSeenGuids& memo, std::size_t index);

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

  // The value that a column of the file fills.
  std::string_view ValueOf(authoring::Column column) const {
    return Value(kValueOfColumn[static_cast<std::size_t>(column)]);
  }

 private:
  // Where each value stands among the ten, in the order of the key constants.
  enum ValueAt : std::size_t {
    kDescriptionAt,
    kVersionAddedAt,
    kJIRAEpicIDAt,
    kJIRAStoryBugTaskIDAt,
    kSalienceAt,
    kRelevantFirstVersionAt,
    kRelevantPlatformAt,
    kRequestFeedbackAt,
    kViewMoreURLAt,
    kSHANumAt,
    kValueCount
  };

  std::string_view Value(std::size_t index) const {
    const std::uint32_t start = index == 0 ? 0 : ends_[index - 1];
    return {bytes_ + start, ends_[index] - start};
  }
  // Sets ends_ for the values and returns the bytes they take.
  std::size_t Measure(const ValueViews& values);
  void CopyIn(const ValueViews& values, char* memory);
  ValueViews Views() const;
  void OwnCopyOf(const ValueViews& values);

  const char* bytes_ = nullptr;
  // Where each value ends, counted from bytes_; each begins where the one
  // before it ends.
  std::array<std::uint32_t, kValueCount> ends_{};
  std::unique_ptr<char[]> owned_;  // for a change line outside an arena
  mutable std::atomic<const FieldMap*> fieldMap_{nullptr};
  bool unknownGroupingID = false;
  bool duplicateViewMoreURL = false;
  // In the padding after the two marks: the change line stays as large.
  std::uint32_t fileLine_ = 0;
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

  // How many conversions of a version set all objects of the process have
  // made so far: one per question or display that tests a version range, so
  // that tests can see a conversion repeated without timing one.
  static std::uint64_t ConversionCount();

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
