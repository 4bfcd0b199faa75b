#include <utf8.h>

#include <cstdint>

#include "Host.h"

namespace whatsnew {
namespace {

bool IsLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsTrailSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// One pass, without measuring the text first: each unit gives at least one
// byte, and the room for half as many again holds the characters beyond
// ASCII of most texts; the rest of the room is never touched.
std::string ToStd(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t index = 0; index < text.size();) {
    const char16_t unit = text[index++];
    if (unit < 0x80) {
      out.push_back(static_cast<char>(unit));
      continue;
    }
    std::uint32_t codePoint = unit;
    if (IsLeadSurrogate(unit) && index < text.size() && IsTrailSurrogate(text[index])) {
      codePoint =
          0x10000u + ((codePoint - 0xD800u) << 10) + (std::uint32_t{text[index++]} - 0xDC00u);
    } else if (IsLeadSurrogate(unit) || IsTrailSurrogate(unit)) {
      codePoint = 0xFFFD;
    }
    char encoded[4];
    out.append(encoded, utf8::unchecked::append(codePoint, encoded));
  }
  return out;
}

}  // namespace whatsnew
