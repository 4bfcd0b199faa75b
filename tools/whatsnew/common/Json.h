// JSON output of the program.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace whatsnew {

// Objects keep the order in which their members were added.
using Json = nlohmann::ordered_json;

// The value on one line, with ": " after each key and ", " between members
// and elements, such as {"a": [1, 2], "b": "x"}. Strings are written as
// UTF-8; invalid bytes become U+FFFD.
std::string DumpJson(const Json& value);

// Appends the text as a JSON string, quotes included, byte for byte as
// nlohmann's dump writes it without ensure_ascii and with invalid UTF-8
// replaced: the two-character escapes for quote, backslash, backspace, form
// feed, line feed, carriage return and tab, \u00xx (lower-case hex) for the
// other characters below U+0020, every other character as it is, and one
// U+FFFD for each maximal ill-formed part (a byte that cannot begin a
// character, or the bytes of a character cut short).
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace whatsnew
