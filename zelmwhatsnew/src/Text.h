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

// ReplaceInString with one or two arguments and empty texts for the rest.
UTF16String Fill(const UTF16String& text, const UTF16String& arg0, const UTF16String& arg1 = {});
UTF8String Fill(const UTF8String& text, const UTF8String& arg0, const UTF8String& arg1 = {});

}  // namespace zelmwhatsnew
