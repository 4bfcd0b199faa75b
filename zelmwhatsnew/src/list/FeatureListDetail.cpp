/*
 * Keeps the ten text values of one change line back to back in a single block of bytes and answers
 * questions about them. Measure fixes where each value ends, then CopyIn writes the bytes into a
 * block that is either owned or taken from a lane; readers later slice that block through Value.
 * GetFields turns the same slices into a map on first use and caches it until the line is assigned
 * to or destroyed. The remaining functions judge single values: salience, platform, address and
 * dotted version.
 */
#include "list/FeatureListDetail.h"

#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "Text.h"
#include "file/Tokenizer.h"
#include "zelmcore/Strings.h"

namespace zelmwhatsnew {

// The key constants are the field keys of the columns in the public table.
#define ZELM_FIELD_KEY(at) std::string(authoring::InfoOf(kColumnOfValue[at]).fieldKey)
// Each key goes from a ValueAt position through kColumnOfValue to a column's field key. The
// position names are private to the class but can be used here, because the initializer of a
// static member is looked up in class scope.
const std::string FeatureListDetail::kKeyDescription = ZELM_FIELD_KEY(kDescriptionAt);
const std::string FeatureListDetail::kKeyVersionAdded = ZELM_FIELD_KEY(kVersionAddedAt);
const std::string FeatureListDetail::kKeyJIRAEpicID = ZELM_FIELD_KEY(kJIRAEpicIDAt);
const std::string FeatureListDetail::kKeyJIRAStoryBugTaskID = ZELM_FIELD_KEY(kJIRAStoryBugTaskIDAt);
const std::string FeatureListDetail::kKeySalienceOptional = ZELM_FIELD_KEY(kSalienceAt);
const std::string FeatureListDetail::kKeyRelevantFirstVersionOptional =
    ZELM_FIELD_KEY(kRelevantFirstVersionAt);
const std::string FeatureListDetail::kKeyRelevantPlatformOptional =
    ZELM_FIELD_KEY(kRelevantPlatformAt);
const std::string FeatureListDetail::kKeyRequestFeedbackOptional =
    ZELM_FIELD_KEY(kRequestFeedbackAt);
const std::string FeatureListDetail::kKeyViewMoreURL = ZELM_FIELD_KEY(kViewMoreURLAt);
const std::string FeatureListDetail::kKeySHANum = ZELM_FIELD_KEY(kSHANumAt);
#undef ZELM_FIELD_KEY

// The file line sits in what was padding after the two marks: a change line
// of a 64-bit build takes 72 bytes, as it did without it.
static_assert(sizeof(void*) != 8 || sizeof(FeatureListDetail) == 72);

FeatureListDetail::FeatureListDetail(
    const UTF8String& description, const UTF8String& versionAdded, const UTF8String& jiraEpicID,
    const UTF8String& jiraStoryBugTaskID, const UTF8String& salience,
    const UTF8String& relevantFirstVersion, const UTF8String& relevantPlatform,
    const UTF8String& requestFeedback, const UTF8String& viewMoreURL, const UTF8String& shaNum) {
  // Only the position in this list ties a text to its field, so the order must be that of ValueAt.
  // All arguments have the same type, so a swapped pair would still compile.
  OwnCopyOf({View(description), View(versionAdded), View(jiraEpicID), View(jiraStoryBugTaskID),
             View(salience), View(relevantFirstVersion), View(relevantPlatform),
             View(requestFeedback), View(viewMoreURL), View(shaNum)});
}

FeatureListDetail::FeatureListDetail(Values values) {
  ValueViews views;
  // These views point into the by-value parameter, which lives until the constructor ends, long
  // enough for OwnCopyOf to copy the bytes.
  for (std::size_t i = 0; i < kValueCount; ++i) views[i] = View(values[i]);
  OwnCopyOf(views);
}

FeatureListDetail::FeatureListDetail(const ValueViews& values) { OwnCopyOf(values); }

FeatureListDetail::FeatureListDetail(const ValueViews& values, ChangeArena::Lane& lane) {
  // Measuring comes first, so that values that are too long throw before any lane memory is taken,
  // and because CopyIn reads the ends_ set here.
  const std::size_t size = Measure(values);
  // With ten empty values bytes_ stays null and all ends_ are 0, so Value returns empty views
  // without any memory.
  if (size == 0) return;
  char* memory = static_cast<char*>(lane.Allocate(size, 1));
  CopyIn(values, memory);
  // owned_ stays null here, which is how the move constructor knows that it must copy rather than
  // take over the block.
  bytes_ = memory;
}

FeatureListDetail::FeatureListDetail(const FeatureListDetail& other)
    : unknownGroupingID(other.unknownGroupingID),
      duplicateViewMoreURL(other.duplicateViewMoreURL),
      fileLine_(other.fileLine_) {
  // The cached field map is not copied; the new line builds its own when GetFields is first called
  // on it.
  OwnCopyOf(other.Views());
}

FeatureListDetail::FeatureListDetail(FeatureListDetail&& other)
    : unknownGroupingID(other.unknownGroupingID),
      duplicateViewMoreURL(other.duplicateViewMoreURL),
      fileLine_(other.fileLine_) {
  // A null owned_ means the bytes lie in an arena, or that there are none. Copying can allocate
  // and throw, so this constructor must not be declared noexcept.
  if (!other.owned_) {
    OwnCopyOf(other.Views());
    return;
  }
  owned_ = std::move(other.owned_);
  // Resetting bytes_ and ends_ together makes Value on the source give empty views instead of
  // pointing into the block that now belongs to this object.
  bytes_ = std::exchange(other.bytes_, nullptr);
  ends_ = std::exchange(other.ends_, {});
}

FeatureListDetail& FeatureListDetail::operator=(FeatureListDetail other) {
  // The parameter is a separate object, so assigning a line to itself works. The old block is
  // freed here, which ends the life of views read earlier from this line.
  owned_ = std::move(other.owned_);
  bytes_ = other.bytes_;
  ends_ = other.ends_;
  // The cached map describes the old values, so it must go; references obtained from GetFields
  // before the assignment end with it.
  delete fieldMap_.exchange(nullptr);
  unknownGroupingID = other.unknownGroupingID;
  duplicateViewMoreURL = other.duplicateViewMoreURL;
  fileLine_ = other.fileLine_;
  return *this;
}

FeatureListDetail::~FeatureListDetail() { delete fieldMap_.load(std::memory_order_acquire); }

std::size_t FeatureListDetail::Measure(const ValueViews& values) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < kValueCount; ++i) {
    size += values[i].size();
    // The check runs before the cast, so an end always fits in 32 bits. Sizes 3, 0 and 5 give the
    // ends 3, 3 and 8: the empty second value starts and ends at 3.
    if (size > std::numeric_limits<std::uint32_t>::max()) {
      throw std::length_error("a change line takes 4 GiB or more");
    }
    ends_[i] = static_cast<std::uint32_t>(size);
  }
  return size;
}

void FeatureListDetail::CopyIn(const ValueViews& values, char* memory) {
  for (std::size_t i = 0; i < kValueCount; ++i) {
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!values[i].empty())
      std::memcpy(memory + (i == 0 ? 0 : ends_[i - 1]), values[i].data(), values[i].size());
  }
}

void FeatureListDetail::OwnCopyOf(const ValueViews& values) {
  const std::size_t size = Measure(values);
  if (size == 0) return;
  // Left uninitialized, as CopyIn fills it whole (the standard library of
  // the macOS toolchain lacks make_unique_for_overwrite before libc++ 16).
  owned_.reset(new char[size]);
  CopyIn(values, owned_.get());
  bytes_ = owned_.get();
}

FeatureListDetail::ValueViews FeatureListDetail::Views() const {
  ValueViews views;
  for (std::size_t i = 0; i < kValueCount; ++i) views[i] = Value(i);
  return views;
}

FeatureListDetail::Fields FeatureListDetail::ReadFields() const {
  return {Value(kDescriptionAt),      Value(kVersionAddedAt),
          Value(kJIRAEpicIDAt),       Value(kJIRAStoryBugTaskIDAt),
          Value(kSalienceAt),         Value(kRelevantFirstVersionAt),
          Value(kRelevantPlatformAt), Value(kRequestFeedbackAt),
          Value(kViewMoreURLAt),      Value(kSHANumAt)};
}

const FieldMap& FeatureListDetail::GetFields() const {
  // The acquire load pairs with the release in the exchange below, so a thread that sees the
  // pointer also sees the finished map.
  if (const FieldMap* map = fieldMap_.load(std::memory_order_acquire)) return *map;
  const std::string* const keys[] = {&kKeyDescription,
                                     &kKeyVersionAdded,
                                     &kKeyJIRAEpicID,
                                     &kKeyJIRAStoryBugTaskID,
                                     &kKeySalienceOptional,
                                     &kKeyRelevantFirstVersionOptional,
                                     &kKeyRelevantPlatformOptional,
                                     &kKeyRequestFeedbackOptional,
                                     &kKeyViewMoreURL,
                                     &kKeySHANum};
  auto map = std::make_unique<FieldMap>();
  map->reserve(kValueCount);
  for (std::size_t i = 0; i < kValueCount; ++i) {
    const std::string_view value = Value(i);
    map->emplace(*keys[i], UTF8String(value.data(), value.size()));
  }
  // A thread that loses the race uses the winner's map.
  const FieldMap* expected = nullptr;
  // On success the line owns the map, and the destructor or an assignment deletes it. On failure
  // expected receives the pointer already stored, and the unique_ptr frees the map built here.
  if (fieldMap_.compare_exchange_strong(expected, map.get(), std::memory_order_acq_rel,
                                        std::memory_order_acquire)) {
    return *map.release();
  }
  return *expected;
}

bool FeatureListDetail::IsHideBetaFeature() const {
  return equalsIgnoringCase(Salience(), file_format::kSalienceHideBetaFeature);
}
bool FeatureListDetail::IsHideBetaFeatureFromExternal() const {
  return equalsIgnoringCase(Salience(), file_format::kSalienceHideFromExternal);
}
bool FeatureListDetail::IsUnhideBetaFeature() const {
  return equalsIgnoringCase(Salience(), file_format::kSalienceUnhideBetaFeature);
}
bool FeatureListDetail::IsUnreviewed() const {
  return equalsIgnoringCase(Salience(), file_format::kSalienceUnreviewed);
}

bool FeatureListDetail::HasMalformedPlatform() const {
  return IsMalformedPlatform(Value(kRelevantPlatformAt));
}

bool FeatureListDetail::HasMalformedSalience() const { return IsMalformedSalience(Salience()); }

bool FeatureListDetail::HasMalformedViewMoreURL() const {
  return IsMalformedViewMoreURL(ViewMoreURL());
}

bool FeatureListDetail::IsMalformedPlatform(std::string_view platform) {
  return !platform.empty() && !equalsIgnoringCase(platform, authoring::kPlatformMac) &&
         !equalsIgnoringCase(platform, authoring::kPlatformWindows);
}

bool FeatureListDetail::IsMalformedSalience(std::string_view salience) {
  if (salience.empty()) return false;
  for (std::string_view keyword : file_format::kSalienceKeywords) {
    if (equalsIgnoringCase(salience, keyword)) return false;
  }
  return true;
}

// Unlike the platform and salience tests, this one counts an empty text as malformed, since it
// lacks the prefix. AddFeatureDetail relies on that to pass over changes without an address.
bool FeatureListDetail::IsMalformedViewMoreURL(std::string_view address) {
  return !StartsWith(address, authoring::kUsableViewMoreURLPrefix);
}

// Parts are weighed from the last one. A run of full stops is one
// separator and a final full stop adds no part; the empty first part that a
// leading full stop gives, like any part that is no number, counts 0. The
// arithmetic is unsigned so that absurd versions wrap instead of
// overflowing; the result is the two's-complement reading of the sum.
std::int64_t FeatureListDetail::VersionToNumber(const UTF8String& version) {
  return VersionViewToNumber(View(version));
}

// For "1.2.3" the loop adds 3 * 1, 2 * 1000 and 1 * 1000000, which gives 1002003.
std::int64_t FeatureListDetail::VersionViewToNumber(std::string_view text) {
  std::uint64_t sum = 0;
  std::uint64_t weight = 1;
  std::size_t end = text.size();
  while (end > 0) {
    // The search starts at end - 1, which the loop condition keeps from underflowing. In "1..2"
    // the second pass finds a full stop right there, so start equals end, the weight stays 1000
    // and the result is 1002.
    const std::size_t dot = text.rfind('.', end - 1);
    const std::size_t start = dot == std::string_view::npos ? 0 : dot + 1;
    if (start < end) {
      std::int64_t value = 0;
      zelm::StringToNumber(zelm::UTF8to16(text.substr(start, end - start)), value,
                           zelm::kStringToNumberDecimal);
      sum += static_cast<std::uint64_t>(value) * weight;
      weight *= 1000;
    }
    if (dot == std::string_view::npos) break;
    end = dot;
  }
  return static_cast<std::int64_t>(sum);
}

}  // namespace zelmwhatsnew
