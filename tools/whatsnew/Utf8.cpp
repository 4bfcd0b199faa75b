#include <utf8.h>

#include <cstdint>

#include "Host.h"

namespace whatsnew {
namespace {

bool IsLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsTrailSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Bytes of each unit's UTF-8: a surrogate pair is four, an unpaired
// surrogate the three of U+FFFD.
std::size_t Utf8Length(std::u16string_view text) {
  std::size_t length = 0;
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char16_t unit = text[index];
    if (unit < 0x80) {
      length += 1;
    } else if (unit < 0x800) {
      length += 2;
    } else if (IsLeadSurrogate(unit) && index + 1 < text.size() &&
               IsTrailSurrogate(text[index + 1])) {
      length += 4;
      ++index;
    } else {
      length += 3;
    }
  }
  return length;
}

}  // namespace

// Measured first, so that the text is written once into memory of its size.
std::string ToStd(std::u16string_view text) {
  std::string out(Utf8Length(text), '\0');
  char* next = out.data();
  for (std::size_t index = 0; index < text.size();) {
    const char16_t unit = text[index++];
    if (unit < 0x80) {
      *next++ = static_cast<char>(unit);
      continue;
    }
    std::uint32_t codePoint = unit;
    if (IsLeadSurrogate(unit) && index < text.size() && IsTrailSurrogate(text[index])) {
      codePoint =
          0x10000u + ((codePoint - 0xD800u) << 10) + (std::uint32_t{text[index++]} - 0xDC00u);
    } else if (IsLeadSurrogate(unit) || IsTrailSurrogate(unit)) {
      codePoint = 0xFFFD;
    }
    next = utf8::unchecked::append(codePoint, next);
  }
  return out;
}

}  // namespace whatsnew
