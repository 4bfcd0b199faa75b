#include "common/Json.h"

#include <array>
#include <utility>

namespace whatsnew {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The escape of a byte below U+0080 that JSON strings cannot hold as it is,
// or an empty view.
std::string_view AsciiEscape(unsigned char byte) {
  static constexpr auto kEscapes = [] {
    std::array<std::array<char, 7>, 0x20> table{};
    constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t c = 0; c < table.size(); ++c) {
      table[c] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF], '\0'};
    }
    table['\b'] = {'\\', 'b'};
    table['\t'] = {'\\', 't'};
    table['\n'] = {'\\', 'n'};
    table['\f'] = {'\\', 'f'};
    table['\r'] = {'\\', 'r'};
    return table;
  }();
  if (byte < 0x20) return kEscapes[byte].data();
  if (byte == '"') return "\\\"";
  if (byte == '\\') return "\\\\";
  return {};
}

// The range the second byte of a character may take after a lead byte, and
// how many continuation bytes follow the lead; no continuations for a byte
// that cannot begin a character.
struct Lead {
  unsigned char low, high;
  std::size_t continuations;
};
Lead LeadOf(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {0x80, 0xBF, 1};
  if (byte == 0xE0) return {0xA0, 0xBF, 2};  // no overlong forms
  if (byte == 0xED) return {0x80, 0x9F, 2};  // no surrogates
  if (byte >= 0xE1 && byte <= 0xEF) return {0x80, 0xBF, 2};
  if (byte == 0xF0) return {0x90, 0xBF, 3};
  if (byte >= 0xF1 && byte <= 0xF3) return {0x80, 0xBF, 3};
  if (byte == 0xF4) return {0x80, 0x8F, 3};  // nothing beyond U+10FFFF
  return {0, 0, 0};
}

// How many bytes at the front of the text, which begins with a byte of
// 0x80 or more, form one character, and whether they do; when they do not,
// they are the ill-formed part that one U+FFFD stands for, and the byte
// after them is read afresh.
std::pair<std::size_t, bool> NonAsciiPrefix(std::string_view text) {
  const Lead lead = LeadOf(static_cast<unsigned char>(text[0]));
  if (lead.continuations == 0) return {1, false};
  unsigned char low = lead.low;
  unsigned char high = lead.high;
  std::size_t length = 1;
  for (; length <= lead.continuations; ++length) {
    if (length == text.size()) return {length, false};
    const auto byte = static_cast<unsigned char>(text[length]);
    if (byte < low || byte > high) return {length, false};
    low = 0x80;
    high = 0xBF;
  }
  return {length, true};
}

bool IsPlain(unsigned char byte) {
  return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    std::size_t plain = 0;
    while (plain < text.size() && IsPlain(static_cast<unsigned char>(text[plain]))) ++plain;
    out.append(text.data(), plain);
    text.remove_prefix(plain);
    if (text.empty()) break;
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte < 0x80) {
      out += AsciiEscape(byte);
      text.remove_prefix(1);
      continue;
    }
    const auto [length, wellFormed] = NonAsciiPrefix(text);
    out += wellFormed ? text.substr(0, length) : kReplacement;
    text.remove_prefix(length);
  }
  out += '"';
}

}  // namespace whatsnew
