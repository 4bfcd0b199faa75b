// The markdown format of whatsnew publish: CommonMark.
#pragma once

#include <string>
#include <string_view>

#include "publish/ReleaseNotes.h"

namespace whatsnew::publish {

// "# TITLE", then per release "## VERSION" and per item "### NAME" (with
// its label emphasized), its description as a paragraph ending in its link,
// and its lines as a bullet list. No text of the notes becomes markup (see
// AppendMarkdownText).
std::string RenderMarkdown(const ReleaseNotes& notes);

// Appends the text so that CommonMark reads it back as exactly this text,
// with no markup: the characters that open or close inline markup
// (\ ` * _ [ ] < > & # ~ |) are backslash-escaped everywhere; blanks at
// either end of each line are written as character references (which indent
// nothing and break no line), and a character that could open a block at the
// start of a line (- + = or the '.' or ')' after digits) is escaped. A line feed becomes a hard
// line break followed by `indent`, which keeps the next line inside the list item or paragraph;
// with `inHeading`, where no line break is possible, it becomes a blank.
void AppendMarkdownText(std::string& out, std::string_view text, std::string_view indent = {},
                        bool inHeading = false);

}  // namespace whatsnew::publish
