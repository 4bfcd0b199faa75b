// The html format of whatsnew render: a page that previews the panel.
#pragma once

#include <cstddef>
#include <string>

#include "render/Page.h"

namespace whatsnew::render {

// One self-contained HTML page: inline CSS, no script, no external
// resource. Each run is a <span class="STYLE"> (the StyleID enumerator
// name) with data-run="INDEX" (its position among the runs of its style),
// nested by extent; a link run whose target is an http or https address is
// an <a> with that href instead. Several panels get a persona switcher made
// of radio buttons and CSS.
std::string RenderHtml(const RenderPage& page);

}  // namespace whatsnew::render
