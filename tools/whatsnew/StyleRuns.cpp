#include "StyleRuns.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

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

std::vector<PlacedRun> PlaceRuns(const zelmwhatsnew::StyleMap& styles, std::string_view text) {
  std::vector<PlacedRun> placed;
  for (const auto& [style, runs] : styles) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const auto& [span, target] = runs[i];
      const std::int64_t start = span.first;
      const std::int64_t length = std::max<std::int64_t>(span.second, 0);
      PlacedRun run{style, i, Clamp(start, text), Clamp(start + length, text), ToStd(target)};
      run.end = std::max(run.end, run.start);
      placed.push_back(std::move(run));
    }
  }
  std::sort(placed.begin(), placed.end(), [](const PlacedRun& a, const PlacedRun& b) {
    return std::tuple(a.start, a.end != a.start, b.end, static_cast<int>(a.style), a.index) <
           std::tuple(b.start, b.end != b.start, a.end, static_cast<int>(b.style), b.index);
  });
  return placed;
}

bool IsLinkStyle(zelmwhatsnew::StyleID style) {
  using namespace zelmwhatsnew;
  return style == kStyleCommitLink || style == kStyleLink || style == kStyleIssueLink;
}

std::string WithoutControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t control = text[0] == '\t' || text[0] == '\n' ? 0 : ControlCharLength(text);
    if (control == 0) {
      out += text[0];
      text.remove_prefix(1);
    } else {
      out += "\xEF\xBF\xBD";
      text.remove_prefix(control);
    }
  }
  return out;
}

bool HasControls(std::string_view text) {
  for (; !text.empty(); text.remove_prefix(1)) {
    if (ControlCharLength(text) != 0) return true;
  }
  return false;
}

}  // namespace whatsnew
