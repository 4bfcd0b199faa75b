// Small text helpers shared by the library's translation units.
#pragma once

#include <string_view>

#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew {

inline std::string_view View(const UTF8String& text) { return {text.data(), text.size()}; }
inline std::string_view View(std::string_view text) { return text; }

// Equal length, and each pair of bytes equal once both are upper-cased
// through the default locale's character table.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Whether text begins with the lower-case ASCII prefix, folding only ASCII
// letters of text: for identifiers such as platform names and address
// schemes, not text of the user's language.
inline bool StartsWithAsciiIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

// The text with every unpaired surrogate replaced by U+FFFD, which is what
// its UTF-8 form makes of one anyway. For every UTF-16 text the host hands
// the display (the separator, the localizer's texts): the display text is
// built by appending pieces and the runs measure each piece on its own, so a
// piece that ends in a high surrogate and one that begins with a low one
// would join into one character and every run after them would count bytes
// the UTF-8 text does not have.
UTF16String WithoutUnpairedSurrogates(UTF16String text);

// ReplaceInString with one or two arguments and empty texts for the rest.
UTF16String Fill(const UTF16String& text, const UTF16String& arg0, const UTF16String& arg1 = {});
UTF8String Fill(const UTF8String& text, const UTF8String& arg0, const UTF8String& arg1 = {});

}  // namespace zelmwhatsnew
