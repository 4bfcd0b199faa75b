#include "StyleRuns.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "Host.h"

namespace whatsnew {
namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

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
  const zelm::UTF16String* target;
};

// The order of PlaceRuns.
bool Before(const RunKey& a, const RunKey& b) {
  if (a.start != b.start) return a.start < b.start;
  const bool aEmpty = a.end == a.start;
  if (aEmpty != (b.end == b.start)) return aEmpty;
  if (a.end != b.end) return a.end > b.end;
  if (a.style != b.style) return static_cast<int>(a.style) < static_cast<int>(b.style);
  return a.index < b.index;
}

}  // namespace

std::size_t ControlCharLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto first = static_cast<unsigned char>(text[0]);
  if (first < 0x20 || first == 0x7F) return 1;
  if (first == 0xC2 && text.size() > 1 && (static_cast<unsigned char>(text[1]) & 0xE0) == 0x80) {
    return 2;
  }
  return 0;
}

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
  return style == kStyleCommitLink || style == kStyleLink || style == kStyleIssueLink;
}

void AppendWithoutControls(std::string& out, std::string_view text) {
  // Bytes that cannot begin a control character (or are tab and line feed)
  // are copied in stretches; 0xC2 begins U+0080 to U+00BF, of which only
  // U+0080 to U+009F are controls. The table spares the scan of a whole
  // display text its comparisons.
  static constexpr std::array<bool, 256> kQuiet = [] {
    std::array<bool, 256> quiet{};
    for (std::size_t byte = 0; byte < quiet.size(); ++byte) {
      quiet[byte] = (byte >= 0x20 && byte != 0x7F && byte != 0xC2) || byte == '\t' || byte == '\n';
    }
    return quiet;
  }();
  const auto quiet = [](char c) { return kQuiet[static_cast<unsigned char>(c)]; };
  while (!text.empty()) {
    const std::size_t stretch =
        static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), quiet) - text.begin());
    out.append(text.data(), stretch);
    text.remove_prefix(stretch);
    if (text.empty()) break;
    const std::size_t control = ControlCharLength(text);
    if (control == 0) {
      out += text[0];
      text.remove_prefix(1);
    } else {
      out += "\xEF\xBF\xBD";
      text.remove_prefix(control);
    }
  }
}

std::string WithoutControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendWithoutControls(out, text);
  return out;
}

bool HasControls(std::string_view text) {
  for (; !text.empty(); text.remove_prefix(1)) {
    if (ControlCharLength(text) != 0) return true;
  }
  return false;
}

}  // namespace whatsnew
