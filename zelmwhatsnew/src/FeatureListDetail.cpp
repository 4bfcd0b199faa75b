/*
 * Keeps the ten fields of a change line in a map and answers questions about them. Both
 * constructors end in the one that pairs values with keys by position, which is what lets the
 * getters use at() without a test for absence. Salience and platform tests ignore case, while the
 * address test is exact. Version conversion stands apart from the stored fields and works on the
 * text it is given.
 */
#include "FeatureListDetail.h"

#include <array>
#include <string_view>

#include "FileFormat.h"
#include "Text.h"
#include "zelmcore/Strings.h"

namespace zelmwhatsnew {

// The constructor and the getters share these keys, so they must stay distinct: a repeated key
// would make the map drop the later value. They are initialized at run time, so static
// initializers in other source files must not build change lines.
const std::string FeatureListDetail::kKeyDescription = "kDescription";
const std::string FeatureListDetail::kKeyVersionAdded = "kVersionAdded";
const std::string FeatureListDetail::kKeyJIRAEpicID = "kJIRAEpicID";
const std::string FeatureListDetail::kKeyJIRAStoryBugTaskID = "kJIRAStoryBugTaskID";
const std::string FeatureListDetail::kKeySalienceOptional = "kSalienceOptional";
const std::string FeatureListDetail::kKeyRelevantFirstVersionOptional =
    "kRelevantFirstVersionOptional";
const std::string FeatureListDetail::kKeyRelevantPlatformOptional = "kRelevantPlatformOptional";
const std::string FeatureListDetail::kKeyRequestFeedbackOptional = "kRequestFeedbackOptional";
const std::string FeatureListDetail::kKeyViewMoreURL = "kViewMoreURL";
const std::string FeatureListDetail::kKeySHANum = "kSHANum";

namespace {

constexpr std::string_view kUsableAddressPrefix = "https://";

}  // namespace

// All parameters have the same type, so two swapped arguments still compile and end up under each
// other's keys.
FeatureListDetail::FeatureListDetail(
    const UTF8String& description, const UTF8String& versionAdded, const UTF8String& jiraEpicID,
    const UTF8String& jiraStoryBugTaskID, const UTF8String& salience,
    const UTF8String& relevantFirstVersion, const UTF8String& relevantPlatform,
    const UTF8String& requestFeedback, const UTF8String& viewMoreURL, const UTF8String& shaNum)
    : FeatureListDetail(Values{description, versionAdded, jiraEpicID, jiraStoryBugTaskID, salience,
                               relevantFirstVersion, relevantPlatform, requestFeedback, viewMoreURL,
                               shaNum}) {}

FeatureListDetail::FeatureListDetail(Values values) {
  // The order must match Values exactly: values[1], the version added, goes under keys[1]. The
  // loop below is bounded by the values, so a value added without its key would read past this
  // array.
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
  fields.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) fields.emplace(*keys[i], std::move(values[i]));
}

// The loader stores the salience in lower case while the keywords are in mixed case, so this
// comparison and the ones below have to ignore case.
bool FeatureListDetail::IsHideBetaFeature() const {
  return equalsIgnoringCase(View(GetSalience()), file_format::kSalienceHideBetaFeature);
}
// Whole values are compared, so this keyword does not also match the shorter "HideBetaFeature"
// that it begins with.
bool FeatureListDetail::IsHideBetaFeatureFromExternal() const {
  return equalsIgnoringCase(View(GetSalience()), file_format::kSalienceHideFromExternal);
}
bool FeatureListDetail::IsUnhideBetaFeature() const {
  return equalsIgnoringCase(View(GetSalience()), file_format::kSalienceUnhideBetaFeature);
}
bool FeatureListDetail::IsUnreviewed() const {
  return equalsIgnoringCase(View(GetSalience()), file_format::kSalienceUnreviewed);
}

// The order follows the declaration of Fields, where a swap would compile unnoticed. The result
// holds references into this change line's map, so it must not outlive the change line.
FeatureListDetail::Fields FeatureListDetail::ReadFields() const {
  return {GetDescription(),      GetVersionAdded(),
          GetJIRAEpicID(),       GetJIRAStoryBugTaskID(),
          GetSalience(),         GetRelevantFirstVersion(),
          GetRelevantPlatform(), GetRequestFeedback(),
          GetViewMoreURL(),      GetSHANum()};
}

bool FeatureListDetail::HasMalformedPlatform() const {
  return IsMalformedPlatform(View(GetRelevantPlatform()));
}

bool FeatureListDetail::HasMalformedSalience() const {
  return IsMalformedSalience(View(GetSalience()));
}

bool FeatureListDetail::HasMalformedViewMoreURL() const {
  return IsMalformedViewMoreURL(View(GetViewMoreURL()));
}

// "mac" passes, while "macOS" is malformed because only whole names match.
bool FeatureListDetail::IsMalformedPlatform(std::string_view platform) {
  return !platform.empty() && !equalsIgnoringCase(platform, "Mac") &&
         !equalsIgnoringCase(platform, "Win");
}

bool FeatureListDetail::IsMalformedSalience(std::string_view salience) {
  if (salience.empty()) return false;
  for (std::string_view keyword : file_format::kSalienceKeywords) {
    if (equalsIgnoringCase(salience, keyword)) return false;
  }
  return true;
}

bool FeatureListDetail::IsMalformedViewMoreURL(std::string_view address) {
  return !StartsWith(address, kUsableAddressPrefix);
}

// Parts are weighed from the last one. A run of full stops is one
// separator and a final full stop adds no part; the empty first part that a
// leading full stop gives, like any part that is no number, counts 0. The
// arithmetic is unsigned so that absurd versions wrap instead of
// overflowing; the result is the two's-complement reading of the sum.
std::int64_t FeatureListDetail::VersionToNumber(const UTF8String& version) {
  const std::string_view text = View(version);
  // "1.2.3" gives 3 + 2 * 1000 + 1 * 1000000 = 1002003. Weights count from the right, so "1.2"
  // gives 1002 but "1.2.0" gives 1002000, and results compare part by part only between versions
  // with equally many parts below 1000.
  std::uint64_t sum = 0;
  std::uint64_t weight = 1;
  std::size_t end = text.size();
  while (end > 0) {
    // The loop condition keeps end above 0, so end - 1 cannot wrap round to the largest size.
    const std::size_t dot = text.rfind('.', end - 1);
    const std::size_t start = dot == std::string_view::npos ? 0 : dot + 1;
    // An empty part is skipped without raising the weight, so "1..2" gives 1002, just as "1.2"
    // does.
    if (start < end) {
      // Starts at 0 for each part, so nothing carries over from the part before.
      std::int64_t value = 0;
      zelm::StringToNumber(zelm::UTF8to16(text.substr(start, end - start)), value,
                           zelm::kStringToNumberDecimal);
      sum += static_cast<std::uint64_t>(value) * weight;
      // The eighth part from the right would weigh 1000 to the seventh power, which no longer fits
      // 64 bits, so the weight wraps from there on.
      weight *= 1000;
    }
    if (dot == std::string_view::npos) break;
    end = dot;
  }
  return static_cast<std::int64_t>(sum);
}

}  // namespace zelmwhatsnew
