/*
 * Keeps one constant table of output formats, whose entries callers list or look up by name and
 * then call to turn a page into text.
 */
#include "render/Formats.h"

#include "common/Error.h"
#include "render/AnsiFormat.h"
#include "render/HtmlFormat.h"
#include "render/JsonFormat.h"
#include "render/TextFormat.h"

namespace whatsnew::render {
namespace {

// Text for a terminal or a file ends its last line, also when the display
// text does not.
std::string EndingTheLine(std::string output, const std::string& text) {
  // Tests the display text, not the output: when a styled run covers the final line feed, the ansi
  // output ends in a reset escape after it.
  if (!text.empty() && text.back() != '\n') output += '\n';
  return output;
}

// RenderHtml and RenderJson write their own final line feed, so they bypass EndingTheLine.
constexpr RenderFormat kFormats[] = {
    {"text", false,
     [](const RenderPage& page) {
       const RenderResult& result = page.panels.front().result;
       return EndingTheLine(RenderText(result), result.text);
     }},
    {"ansi", false,
     [](const RenderPage& page) {
       const RenderResult& result = page.panels.front().result;
       return EndingTheLine(RenderAnsi(result, page.color), result.text);
     }},
    {"html", true, RenderHtml},
    {"json", false, [](const RenderPage& page) { return RenderJson(page.panels.front().result); }},
};

}  // namespace

// The span and FindFormat's reference point into static storage, so they stay valid.
std::span<const RenderFormat> RenderFormats() { return kFormats; }

const RenderFormat& FindFormat(std::string_view name) {
  for (const RenderFormat& format : kFormats) {
    if (format.name == name) return format;
  }
  throw Error("unknown format " + std::string(name));
}

}  // namespace whatsnew::render
