/*
 * Compares bytes through a locale table, replaces lone surrogates with U+FFFD, and passes template
 * filling with one or two arguments on to the core library, with no state kept here between calls.
 */
#include "Text.h"

#include "zelmcore/Strings.h"

namespace zelmwhatsnew {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const zelm::Locale& locale = zelm::Locale::Default();
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts keep bytes of 0x80 and above from reaching ToUpper as negative numbers where char
    // is signed.
    if (locale.ToUpper(static_cast<unsigned char>(a[i])) !=
        locale.ToUpper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

UTF16String WithoutUnpairedSurrogates(UTF16String text) {
  const auto isHigh = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
  const auto isLow = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isHigh(text[i]) && i + 1 < text.size() && isLow(text[i + 1])) {
      // Steps over the low half as well; otherwise the next pass would meet it alone and replace
      // it.
      ++i;  // a pair
    } else if (isHigh(text[i]) || isLow(text[i])) {
      text[i] = u'\uFFFD';
    }
  }
  return text;
}

UTF16String Fill(const UTF16String& text, const UTF16String& arg0, const UTF16String& arg1) {
  const UTF16String none;
  return zelm::ReplaceInString(text, arg0, arg1, none, none, none, none, none, none, none, none);
}

UTF8String Fill(const UTF8String& text, const UTF8String& arg0, const UTF8String& arg1) {
  const UTF8String none;
  return zelm::ReplaceInString(text, arg0, arg1, none, none, none, none, none, none, none, none);
}

}  // namespace zelmwhatsnew
