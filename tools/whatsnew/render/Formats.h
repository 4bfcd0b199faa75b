// The output formats of whatsnew render. Each format is one file pair
// (TextFormat, AnsiFormat, HtmlFormat, JsonFormat); a new format is one
// more pair and one more entry in the table of Formats.cpp.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "render/Page.h"

namespace whatsnew::render {

// An output format: the text it writes to standard output.
struct RenderFormat {
  std::string_view name;
  bool severalPanels;  // takes several --host; the others render the first panel alone
  std::string (*render)(const RenderPage& page);
};

// The formats render accepts, text first.
std::span<const RenderFormat> RenderFormats();

// The format of that name. Throws Error for a name that is none.
const RenderFormat& FindFormat(std::string_view name);

}  // namespace whatsnew::render
