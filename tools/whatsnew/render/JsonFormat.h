// The json format of whatsnew render: what the library gave, for tools.
#pragma once

#include <string>

#include "render/Page.h"

namespace whatsnew::render {

// {"text", "isAnythingNew", "isAnythingNeedingRating", "styles",
//  ["shownItems",] "store"} on one line.
std::string RenderJson(const RenderResult& result);

}  // namespace whatsnew::render
