// JSON output of the program.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace whatsnew {

// Objects keep the order in which their members were added.
using Json = nlohmann::ordered_json;

// The value on one line, with ": " after each key and ", " between members
// and elements, such as {"a": [1, 2], "b": "x"}. Strings are written as
// UTF-8; invalid bytes become U+FFFD.
std::string DumpJson(const Json& value);

}  // namespace whatsnew
