// The ansi format of whatsnew render: the display text for a terminal.
#pragma once

#include <string>

#include "render/Page.h"

namespace whatsnew::render {

// Item names bold, asides dim, status labels, review notes and messages in
// colour, links underlined and written as OSC 8 hyperlinks
// (ESC ] 8 ; ; URL ESC \ text ESC ] 8 ; ; ESC \) whose URL holds no
// control character and no byte outside printable ASCII (those are
// percent-encoded). Control characters of the text other than tab and line
// feed become U+FFFD. Without color, exactly RenderText.
std::string RenderAnsi(const RenderResult& result, bool color);

}  // namespace whatsnew::render
