// The rows of a What's New text as the loader reads them: where each row
// stands in the file, its fields as the loader stores them, what kind of
// row it is, and for a change row the item the loader files it under.
//
// Stability: the authoring interface may change in a minor version until the
// C interface freezes what it exposes.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "zelmwhatsnew/Export.h"
#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew {
class FeatureListData;
}

namespace zelmwhatsnew::authoring {

// What a row is to the loader. A row qualifies when it has the ten columns
// and a grouping ID, or when its grouping ID is "Changes-Since" (any case);
// the first qualifying row is the header, whatever it holds, and later ones
// are Changes-Since rows or change rows. Other rows are skipped.
enum class RowKind { kSkipped, kHeader, kChangesSince, kChange };

struct Row {
  // The line of the file on which the row begins, counted from 1. Every
  // line feed ends a row, also between double quotes, so row N is line N.
  std::size_t line = 0;
  // The row as written, without its line feed (a carriage return before it
  // stays); a view into the text read.
  std::string_view raw;
  // Where raw begins in the text, in bytes.
  std::size_t offset = 0;
  // The fields as the loader stores them (see SplitFields in FileFormat.h),
  // all of them, as written (not lower-cased); the header's first field
  // without a UTF-8 byte-order mark.
  std::vector<UTF8String> fields;
  RowKind kind = RowKind::kSkipped;
  // Change rows only: whether an item takes the change (the loader drops a
  // change that has none), its key, and whether the grouping ID and the
  // issue key named no item, so that the change went to "INTERNAL" (or
  // "UNREVIEWED") with the unknown-grouping-ID mark.
  bool filed = false;
  UTF8String itemKey;
  bool unknownGroupingID = false;
};

// The rows of text, filed against the items of list: for the text that list
// was loaded from, each change row's filing is the one the loader made, and
// the change lines of the list's items are the filed change rows, in file
// order within each item. The rows' views point into text.
ZELMWHATSNEW_EXPORT std::vector<Row> ReadRows(std::string_view text, const FeatureListData& list);
// The same, filed as if a list held items of exactly these keys.
ZELMWHATSNEW_EXPORT std::vector<Row> ReadRows(std::string_view text,
                                              std::span<const UTF8String> itemKeys);

}  // namespace zelmwhatsnew::authoring
