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

}  // namespace whatsnew
