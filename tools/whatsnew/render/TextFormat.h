// The text format of whatsnew render: the display text as it stands.
#pragma once

#include <string>

#include "render/Page.h"

namespace whatsnew::render {

// The display text, UTF-8.
std::string RenderText(const RenderResult& result);

}  // namespace whatsnew::render
