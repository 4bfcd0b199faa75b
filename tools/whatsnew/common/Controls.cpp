#include "common/Controls.h"

#include <utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace whatsnew {

std::size_t ControlCharLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto first = static_cast<unsigned char>(text[0]);
  if (first < 0x20 || first == 0x7F) return 1;
  if (first == 0xC2 && text.size() > 1 && (static_cast<unsigned char>(text[1]) & 0xE0) == 0x80) {
    return 2;
  }
  return 0;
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

namespace {

// The length of the text's first stretch of printable ASCII (0x20 to 0x7E),
// eight bytes at a time: a word holds none other when no byte has its high
// bit set, none is below 0x20 (which borrows in the subtraction) and none is
// DEL.
std::size_t PrintableAsciiPrefix(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    const std::uint64_t del = word ^ (kOnes * 0x7F);
    if ((word & kHighBits) != 0 || ((word - kOnes * 0x20) & kHighBits) != 0 ||
        ((del - kOnes) & ~del & kHighBits) != 0) {
      break;
    }
  }
  for (; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte >= 0x7F) break;
  }
  return i;
}

}  // namespace

void AppendForMessage(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Printable ASCII, most of any message, needs neither check: it goes in
  // one stretch.
  const std::size_t plain = PrintableAsciiPrefix(text);
  out.append(text.data(), plain);
  text.remove_prefix(plain);
  while (!text.empty()) {
    // A stretch of valid UTF-8, then one byte that is not.
    const std::size_t valid =
        static_cast<std::size_t>(utf8::find_invalid(text.begin(), text.end()) - text.begin());
    std::string_view stretch = text.substr(0, valid);
    while (!stretch.empty()) {
      const std::size_t control = ControlCharLength(stretch);
      if (control == 0) {
        out += stretch[0];
        stretch.remove_prefix(1);
        continue;
      }
      const auto code = static_cast<unsigned char>(
          control == 1 ? stretch[0] : 0x80 | (static_cast<unsigned char>(stretch[1]) & 0x3F));
      out += control == 1 ? "\\x" : "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 0xF];
      stretch.remove_prefix(control);
    }
    text.remove_prefix(valid);
    if (!text.empty()) {
      out += "\xEF\xBF\xBD";
      text.remove_prefix(1);
    }
  }
}

std::string ForMessage(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendForMessage(out, text);
  return out;
}

}  // namespace whatsnew
