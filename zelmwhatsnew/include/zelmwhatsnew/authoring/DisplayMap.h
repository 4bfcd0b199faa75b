// Which items and change lines one display showed, and where each stands in
// its text: filled by FeatureListData::GetFormattedTextForDisplay when asked
// (see FeatureListData.h). Asking for it changes nothing of the display: the
// text, the style runs and the writes to the store are the same.
//
// Stability: the authoring interface may change in a minor version until the
// C interface freezes what it exposes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew::authoring {

// A stretch of the display text, in UTF-16 units of the text and in bytes
// of its UTF-8 form, counted as the style runs count them.
struct DisplaySpan {
  std::size_t utf16Start = 0;
  std::size_t utf16Length = 0;
  std::size_t utf8Start = 0;
  std::size_t utf8Length = 0;
};

// A change line the display wrote: from the tab that opens it through its
// last piece (the version, or the internal view's links), without the line
// break that ends it.
struct DisplayedChange {
  // Its place in the item's GetAllChanges().
  std::size_t index = 0;
  // The line of the file its row begins on (see ChangeLines.h).
  std::uint32_t fileLine = 0;
  DisplaySpan span;
};

// A shown item: from the first character of its headline through the end of
// its last line (headline, description or last change line), without the
// line break that ends it; the separator block and the blank line after an
// item are not part of it.
struct DisplayedItem {
  UTF8String key;
  DisplaySpan span;
  // Its change lines are changes[firstChange, firstChange + changeCount) of
  // the map, in display order. The rating panel writes no change lines.
  std::size_t firstChange = 0;
  std::size_t changeCount = 0;
};

struct DisplayMap {
  // In display order, which is text order.
  std::vector<DisplayedItem> items;
  std::vector<DisplayedChange> changes;
};

}  // namespace zelmwhatsnew::authoring
