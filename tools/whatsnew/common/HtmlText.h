// HTML as the program's pages write it: text and attribute values escaped,
// the addresses that may become links, and the preview's style sheet, which
// render's html format and publish's page share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace whatsnew {

// Appends text or an attribute value with the five characters that HTML
// gives meaning (& < > " ') as character references, and control characters
// other than tab and line feed as U+FFFD (see Controls.h). The five are
// ASCII, so no character or control character spans one of them.
void AppendHtmlEscaped(std::string& out, std::string_view text);
std::string HtmlEscaped(std::string_view text);

// Only web addresses become links: an http or https address (the scheme in
// any case) that parses as an absolute URI with a host (no blanks or control
// characters, sound percent escapes: authoring::CheckLinkAddress). Any
// other target is shown as text.
bool IsWebAddress(std::string_view target);

// The preview's style sheet: the page, the panel card and one rule per style
// class, sized with the layout constants that the library exports for the
// host's view, in CSS pixels; with panels > 0, also the rules of a persona
// switcher over that many panels.
std::string PreviewStyleSheet(std::size_t panels);

}  // namespace whatsnew
