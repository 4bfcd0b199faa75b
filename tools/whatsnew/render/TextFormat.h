// The text format of whatsnew render: the display text, safe for a terminal.
#pragma once

#include <string>

#include "render/Page.h"

namespace whatsnew::render {

// The display text, UTF-8, with every control character other than tab and
// line feed (C0, DEL and C1) replaced by U+FFFD, so that text from the file
// cannot drive the terminal it is shown on; the json format keeps it exact.
std::string RenderText(const RenderResult& result);

}  // namespace whatsnew::render
