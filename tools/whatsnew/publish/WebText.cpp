#include "publish/WebText.h"

#include <utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace whatsnew::publish {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsUnwanted(std::uint32_t codePoint) {
  return (codePoint < 0x20 && codePoint != '\t' && codePoint != '\n') ||
         (codePoint >= 0x7F && codePoint <= 0x9F) || (codePoint >= 0xFDD0 && codePoint <= 0xFDEF) ||
         (codePoint & 0xFFFE) == 0xFFFE;
}

// The bytes of well-formed UTF-8 that begin no unwanted character: all but
// the controls, DEL, and the lead bytes of the C1 controls (0xC2), of
// U+FDD0 to U+FFFF (0xEF) and of the other planes (0xF0 to 0xF4).
constexpr std::array<bool, 256> kQuiet = [] {
  std::array<bool, 256> quiet{};
  for (std::size_t byte = 0; byte < quiet.size(); ++byte) {
    quiet[byte] = (byte >= 0x20 && byte != 0x7F && byte != 0xC2 && byte != 0xEF &&
                   (byte < 0xF0 || byte > 0xF4)) ||
                  byte == '\t' || byte == '\n';
  }
  return quiet;
}();

bool IsQuiet(char c) { return kQuiet[static_cast<unsigned char>(c)]; }

// Whether each of the eight bytes is printable ASCII, 0x20 to 0x7E: none
// is below 0x20 and none above 0x7E (the bit tricks of "has less" and "has
// more"; a carry or borrow starts only at a byte that is caught anyway).
bool AllPrintableAscii(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const std::uint64_t below = (word - kOnes * 0x20) & ~word;
  const std::uint64_t above = (word + kOnes) | word;
  return ((below | above) & kHigh) == 0;
}

// The length of the text's quiet start: eight bytes at a time while they
// are printable ASCII, as most text is, else one at a time.
std::size_t QuietPrefix(std::string_view text) {
  std::size_t at = 0;
  while (true) {
    for (std::uint64_t word = 0; at + sizeof word <= text.size(); at += sizeof word) {
      std::memcpy(&word, text.data() + at, sizeof word);
      if (!AllPrintableAscii(word)) break;
    }
    const std::size_t end = std::min(at + sizeof(std::uint64_t), text.size());
    for (; at < end; ++at) {
      if (!IsQuiet(text[at])) return at;
    }
    if (at == text.size()) return at;
  }
}

}  // namespace

std::string WebText(std::string_view text) {
  if (utf8::is_valid(text.begin(), text.end())) return WebTextOfWellFormed(text);
  std::string valid;
  utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
  return WebTextOfWellFormed(valid);
}

std::string WebTextOfWellFormed(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Stretches of quiet bytes are copied as they are; only a byte that may
  // begin an unwanted character is decoded.
  while (!text.empty()) {
    const std::size_t stretch = QuietPrefix(text);
    out.append(text.substr(0, stretch));
    text.remove_prefix(stretch);
    if (text.empty()) break;
    auto next = text.begin();
    const std::uint32_t codePoint = utf8::unchecked::next(next);
    if (IsUnwanted(codePoint)) {
      out += kReplacement;
    } else {
      out.append(text.begin(), next);
    }
    text.remove_prefix(static_cast<std::size_t>(next - text.begin()));
  }
  return out;
}

}  // namespace whatsnew::publish
