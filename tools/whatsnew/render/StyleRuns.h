// What the output formats share: the style runs of a display text placed on
// its UTF-8 form (ansi, html) and the names of the styles (html, json). The
// cleaning of text for a terminal or a page is common/Controls.h.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/Controls.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace whatsnew::render {

struct PlacedRun {
  zelmwhatsnew::StyleID style{};
  std::size_t index = 0;  // the run's position among the runs of its style
  std::size_t start = 0;  // byte offsets into the UTF-8 text: start <= end <= size,
  std::size_t end = 0;    // both on character boundaries
  std::string target;     // UTF-8; empty for runs that are no links
};

// Every run of the map, clamped to the text (a negative length counts as 0),
// with offsets inside a character moved to its end. Ordered by start; at
// one start, empty runs first (they were recorded before the text there),
// then longer runs before shorter ones (so that a run encloses the runs
// within it), then by style value and index. Runs may overlap.
std::vector<PlacedRun> PlaceRuns(const zelmwhatsnew::StyleMap& styles, std::string_view text);

// The number of runs of all styles, for sizing what holds them.
std::size_t RunCount(const zelmwhatsnew::StyleMap& styles);

// The styles whose runs are links when they have a target.
bool IsLinkStyle(zelmwhatsnew::StyleID style);

// The enumerator name of a style, such as "kStyleItemName".
std::string StyleName(zelmwhatsnew::StyleID style);

}  // namespace whatsnew::render
