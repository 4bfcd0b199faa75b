// JSON strings as the program writes them (JsonOut.h writes whole
// documents).
#pragma once

#include <string>
#include <string_view>

namespace whatsnew {

// Appends the text as a JSON string, quotes included, byte for byte as
// nlohmann's dump writes it without ensure_ascii and with invalid UTF-8
// replaced: the two-character escapes for quote, backslash, backspace, form
// feed, line feed, carriage return and tab, \u00xx (lower-case hex) for the
// other characters below U+0020, every other character as it is, and one
// U+FFFD for each maximal ill-formed part (a byte that cannot begin a
// character, or the bytes of a character cut short).
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace whatsnew
