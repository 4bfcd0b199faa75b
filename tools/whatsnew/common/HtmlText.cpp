/*
 * Turns text into HTML, decides which link targets may become anchors, and builds the preview's
 * CSS as one string. Escaping runs through AppendCleaned with EntityOf as its table, so both
 * public escape functions give the same result. The address test combines a scheme check with
 * HasControls and CheckLinkAddress. The style sheet joins fixed CSS with sizes from the library's
 * layout constants, formatted by Px and Em. Nothing here keeps state between calls.
 */
#include "common/HtmlText.h"

#include <charconv>
#include <string>

#include "common/Controls.h"
#include "zelmwhatsnew/WhatsNew.h"
#include "zelmwhatsnew/authoring/LinkAddress.h"

namespace whatsnew {
namespace {

using namespace zelmwhatsnew;

// The entity of a character that HTML gives meaning, or an empty view.
constexpr std::string_view EntityOf(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    // The numeric form is used because HTML 4 does not define &apos;.
    case '\'':
      return "&#39;";
    default:
      return {};
  }
}

// Whether the text begins with the lower-case ASCII prefix, folding only
// ASCII letters of the text: a scheme is ASCII, whatever the address holds.
bool StartsWithAsciiIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
  // Keeps text[i] below in range. Only the text is folded, so a prefix with an upper-case letter
  // would never match.
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

// CSS needs a period as the decimal mark, and std::to_chars gives one whatever the locale. It
// writes the shortest digits that read back as the same float, so 16 becomes "16" and 14.5 becomes
// "14.5"; 32 characters hold any such result. No terminating null is written, hence the string is
// built from the end pointer.
std::string Number(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}
std::string Px(float value) { return Number(value) + "px"; }
std::string Em(float value) { return Number(value) + "em"; }

// A tab stop is kTabWidth blanks of the panel's font; a blank of DejaVu Sans,
// its first font, is 651/2048 em. A wrapped line is indented by two tab
// stops, where the text of a change line begins after its tab, bullet and
// tab.
float TabStopEm() { return static_cast<float>(kTabWidth) * 0.318f; }

}  // namespace

void AppendHtmlEscaped(std::string& out, std::string_view text) {
  AppendCleaned<EntityOf>(out, text);
}

std::string HtmlEscaped(std::string_view text) {
  std::string out;
  AppendHtmlEscaped(out, text);
  return out;
}

// Escaping a target does not make it fit for a link: a javascript: address holds none of the five
// escaped characters and would still run when clicked. Hence the list of accepted schemes. The
// slashes are part of the prefix, so "https:x" fails at the first test.
bool IsWebAddress(std::string_view target) {
  return (StartsWithAsciiIgnoringCase(target, "http://") ||
          StartsWithAsciiIgnoringCase(target, "https://")) &&
         !HasControls(target) &&
         zelmwhatsnew::authoring::CheckLinkAddress(target) ==
             zelmwhatsnew::authoring::AddressProblem::kNone;
}

// The raw literals carry their own blanks and line breaks around the inserted sizes; the blank
// that ends "padding: 12px " keeps the right margin a value of its own. The class names must match
// those on the page's elements, or a run loses its look without any error.
std::string PreviewStyleSheet(std::size_t panels) {
  std::string css = R"(body { margin: 0; padding: 24px; background: #eef0f3; color: #1f2328;
  font-family: "DejaVu Sans", "Segoe UI", "Noto Color Emoji", sans-serif; }
h1 { font-size: )" + Px(kFontSize_Header) +
                    R"(; font-weight: normal; margin: 0 0 16px; }
.switcher > input { position: absolute; opacity: 0; }
.switcher > label { display: inline-block; padding: 6px 14px; margin: 0 6px 12px 0;
  border: 1px solid #c5cad3; border-radius: 6px; background: #fff; cursor: pointer;
  font-size: )" + Px(kFontSize_Buttons) +
                    R"(; }
.switcher > input:focus-visible + label { outline: 2px solid #1f4f99; }
.switcher > .panel { display: none; }
.panel { box-sizing: border-box; max-width: 940px; background: #fff; border-radius: 10px;
  box-shadow: 0 1px 3px rgba(0, 0, 0, 0.15); padding: 12px )" +
                    Px(static_cast<float>(kRightMargin)) + R"( 20px 20px; }
.panel h2 { font-size: )" +
                    Px(kFontSize_NormalSmall) +
                    R"(; font-weight: normal; color: #6b7280; margin: 0; }
.display { white-space: pre-wrap; overflow-wrap: anywhere; line-height: 1.45; tab-size: )" +
                    std::to_string(kTabWidth) + "; text-indent: " + Em(2 * TabStopEm()) +
                    " each-line hanging; font-size: " + Px(kFontSize_Normal) +
                    R"(; }
.display a { color: #1a56db; }
.kStyleMessage { font-size: )" +
                    Px(kFontSize_Title) +
                    R"(; color: #1f4f99; }
.kStyleItemName { font-size: )" +
                    Px(kFontSize_Header) +
                    R"(; font-weight: bold; }
.kStyleItemDescription { color: #3d4450; }
.kStyleAside { font-size: )" +
                    Px(kFontSize_NormalSmall) +
                    R"(; color: #6b7280; }
.kStyleLink { font-size: )" +
                    Px(kFontSize_Buttons) +
                    R"(; }
.kStyleIssueLink, .kStyleCommitLink { font-family: "DejaVu Sans Mono", monospace;
  font-size: )" + Px(kFontSize_HotSpotCopy) +
                    R"(; }
.kStyleStatusLabel { font-size: )" +
                    Px(kFontSize_HotSpot) +
                    R"(; color: #1e7a34; letter-spacing: 0.04em; }
.kStyleStatusLabelSecondary { font-weight: bold; }
.kStyleReviewNote { font-size: )" +
                    Px(kFontSize_NormalSmall) +
                    R"(; color: #9a5b00; background: #fff3dc; }
.kStyleSeparator { color: #9aa1ab; }
)";
  // Numbering starts at 1, so two panels give persona-1 with panel-1 and persona-2 with panel-2.
  // With 0 panels the loop adds nothing, and a panel outside a .switcher stays visible.
  for (std::size_t i = 1; i <= panels; ++i) {
    const std::string n = std::to_string(i);
    // The id selectors outrank ".switcher > .panel", which hides the panels. "~" and "+" match
    // later siblings only, so an input must come before its panel under the same parent, with its
    // label directly after it.
    css += "#persona-" + n + ":checked ~ #panel-" + n + " { display: block; }\n";
    css += "#persona-" + n + ":checked + label { background: #1f4f99; color: #fff; " +
           "border-color: #1f4f99; }\n";
  }
  return css;
}

}  // namespace whatsnew
