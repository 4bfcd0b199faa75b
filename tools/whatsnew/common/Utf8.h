// Conversions between the library's strings and the program's: UTF-8 in
// std::string, the library's zelm::UTF8String and its UTF-16 text.
#pragma once

#include <string>
#include <string_view>

#include "zelmcore/Strings.h"

namespace whatsnew {

inline std::string ToStd(const zelm::UTF8String& text) { return {text.data(), text.size()}; }
inline zelm::UTF8String ToUTF8(const std::string& text) { return {text.data(), text.size()}; }
// UTF-8 of the text as zelm::UTF16to8 gives it (an unpaired surrogate becomes
// U+FFFD), written straight into the std::string: a display text is tens of
// megabytes, and a copy of it costs its pages again.
std::string ToStd(std::u16string_view text);
inline std::string ToStd(const zelm::UTF16String& text) {
  return ToStd(std::u16string_view(text.data(), text.size()));
}

}  // namespace whatsnew
