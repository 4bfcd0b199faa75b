#include "common/Utf8.h"

#include <utf8.h>

#include <cstdint>

namespace whatsnew {
namespace {

bool IsLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsTrailSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// Measured first, so that the text is written once into memory of its size;
// an unpaired surrogate becomes U+FFFD, as zelm::UTF16to8 makes it.
std::string ToStd(std::u16string_view text) {
  std::string out(zelm::UTF8LengthOf(text), '\0');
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
