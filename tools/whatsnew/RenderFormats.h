// The output formats of whatsnew render, one translation unit each.
#pragma once

#include <string>

#include "Render.h"

namespace whatsnew {

// The display text as it stands, UTF-8.
std::string RenderText(const RenderResult& result);
// {"text", "isAnythingNew", "isAnythingNeedingRating", "styles",
//  ["shownItems",] "store"} on one line.
std::string RenderJson(const RenderResult& result);
// For a terminal: item names bold, asides dim, status labels, review notes
// and messages in colour, links underlined and written as OSC 8 hyperlinks
// (ESC ] 8 ; ; URL ESC \ text ESC ] 8 ; ; ESC \) whose URL holds no
// control character and no byte outside printable ASCII (those are
// percent-encoded). Control characters of the text other than tab and line
// feed become U+FFFD. Without color, exactly RenderText.
std::string RenderAnsi(const RenderResult& result, bool color);
// One self-contained HTML page: inline CSS, no script, no external
// resource. Each run is a <span class="STYLE"> (the StyleID enumerator
// name) with data-run="INDEX" (its position among the runs of its style),
// nested by extent; a link run whose target is an http or https address is
// an <a> with that href instead. Several panels get a persona switcher made
// of radio buttons and CSS.
std::string RenderHtml(const RenderPage& page);

}  // namespace whatsnew
