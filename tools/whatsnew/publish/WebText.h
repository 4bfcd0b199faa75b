// Text that a page, a feed and a JSON document can all hold as it is.
#pragma once

#include <string>
#include <string_view>

namespace whatsnew::publish {

// The text with every character that HTML flags as a parse error and XML 1.0
// cannot hold replaced by U+FFFD: bytes that are not UTF-8, control
// characters other than tab and line feed (U+0000 to U+001F, U+007F to
// U+009F) and noncharacters (U+FDD0 to U+FDEF, and the last two code points
// of every plane). Everything else is kept byte for byte.
std::string WebText(std::string_view text);
// The same for text known to be UTF-8, such as the display text in UTF-8,
// without checking that first.
std::string WebTextOfWellFormed(std::string_view text);

}  // namespace whatsnew::publish
