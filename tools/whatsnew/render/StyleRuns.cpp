/*
 * Turns the style runs that a What's New display records per style into one ordered list of byte
 * ranges over the UTF-8 text. PlaceRuns clamps each run with Clamp, sorts light keys with Before,
 * and converts the link targets to UTF-8 only once the order is settled. The style helpers below
 * it work on the style value alone and share no state with the placing.
 */
#include "render/StyleRuns.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/Utf8.h"

namespace whatsnew::render {
namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Rounds forward, never back: in a text that starts with a two-byte character, offset 1 becomes 2.
// Offsets past the end become text.size().
std::size_t Clamp(std::int64_t offset, std::string_view text) {
  if (offset <= 0) return 0;
  std::size_t at = std::min(static_cast<std::size_t>(offset), text.size());
  while (at < text.size() && IsContinuationByte(text[at])) ++at;
  return at;
}

// A run placed on the text, with its target still in UTF-16: sorting these
// moves no strings.
struct RunKey {
  std::size_t start;
  std::size_t end;
  zelmwhatsnew::StyleID style;
  std::size_t index;
  // Points into the style map, which must stay unchanged until PlaceRuns has converted the target.
  const zelm::UTF16String* target;
};

// The order of PlaceRuns.
bool Before(const RunKey& a, const RunKey& b) {
  // Style and index together identify a run, so no two keys compare equal and the result does not
  // depend on the iteration order of the unordered map. Runs 0-4, 0-0 and 0-10 come out as 0-0,
  // 0-10, 0-4.
  if (a.start != b.start) return a.start < b.start;
  const bool aEmpty = a.end == a.start;
  if (aEmpty != (b.end == b.start)) return aEmpty;
  if (a.end != b.end) return a.end > b.end;
  if (a.style != b.style) return static_cast<int>(a.style) < static_cast<int>(b.style);
  return a.index < b.index;
}

}  // namespace

std::size_t RunCount(const zelmwhatsnew::StyleMap& styles) {
  std::size_t count = 0;
  for (const auto& entry : styles) count += entry.second.size();
  return count;
}

std::vector<PlacedRun> PlaceRuns(const zelmwhatsnew::StyleMap& styles, std::string_view text) {
  std::vector<RunKey> keys;
  keys.reserve(RunCount(styles));
  for (const auto& [style, runs] : styles) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const auto& [span, target] = runs[i];
      const std::int64_t start = span.first;
      // The sum start + length is taken in 64 bits, so two large 32-bit values cannot overflow
      // before Clamp cuts them to the text.
      const std::int64_t length = std::max<std::int64_t>(span.second, 0);
      RunKey key{Clamp(start, text), Clamp(start + length, text), style, i, &target};
      key.end = std::max(key.end, key.start);
      keys.push_back(key);
    }
  }
  // A lambda rather than the function itself, so that the comparison is
  // inlined into the sort of hundreds of thousands of runs.
  std::sort(keys.begin(), keys.end(),
            [](const RunKey& a, const RunKey& b) { return Before(a, b); });
  std::vector<PlacedRun> placed;
  placed.reserve(keys.size());
  for (const RunKey& key : keys) {
    placed.push_back({key.style, key.index, key.start, key.end,
                      key.target->empty() ? std::string() : ToStd(*key.target)});
  }
  return placed;
}

bool IsLinkStyle(zelmwhatsnew::StyleID style) {
  using namespace zelmwhatsnew;
  // Looks at the style only; a caller still has to check that the run's target is not empty.
  return style == kStyleCommitLink || style == kStyleLink || style == kStyleIssueLink;
}

std::string StyleName(zelmwhatsnew::StyleID style) {
  using namespace zelmwhatsnew;
  switch (style) {
    case kStyleItemName:
      return "kStyleItemName";
    case kStyleItemDescription:
      return "kStyleItemDescription";
    case kStyleChangeText:
      return "kStyleChangeText";
    case kStyleMessage:
      return "kStyleMessage";
    case kStyleAside:
      return "kStyleAside";
    case kStyleCommitLink:
      return "kStyleCommitLink";
    case kStyleLink:
      return "kStyleLink";
    case kStyleIssueLink:
      return "kStyleIssueLink";
    case kStyleStatusLabel:
      return "kStyleStatusLabel";
    case kStyleReviewNote:
      return "kStyleReviewNote";
    case kStyleStatusLabelSecondary:
      return "kStyleStatusLabelSecondary";
    case kStyleSeparator:
      return "kStyleSeparator";
  }
  // The enumerators leave gaps, so a value such as 8 is returned as "8".
  return std::to_string(static_cast<int>(style));  // a value the library does not record
}

}  // namespace whatsnew::render
