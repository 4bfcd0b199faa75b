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
  // The first fields (at most kFieldsKept, see FileFormat.h) as the loader
  // stores them (see SplitFields there), as written (not lower-cased); the
  // header's first field without a UTF-8 byte-order mark. The loader reads
  // no field past them; ReadFields(raw) hands a tool every field.
  std::vector<UTF8String> fields;
  // The number of all fields of the row, those past fields included.
  std::size_t fieldCount = 0;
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

// Takes the rows of a text one at a time, for a tool that looks at each row
// once and keeps little of it, so that a large text is read without holding
// every row's fields at once.
class ZELMWHATSNEW_EXPORT RowVisitor {
 public:
  virtual ~RowVisitor();
  // Called for each row in file order. The row is the reader's, valid during
  // the call only: the next row reuses its fields.
  virtual void Visit(const Row& row) = 0;
};

// The rows that ReadRows returns, the same in every respect, handed to the
// visitor one at a time.
ZELMWHATSNEW_EXPORT void ReadRows(std::string_view text, const FeatureListData& list,
                                  RowVisitor& visitor);
ZELMWHATSNEW_EXPORT void ReadRows(std::string_view text, std::span<const UTF8String> itemKeys,
                                  RowVisitor& visitor);

}  // namespace zelmwhatsnew::authoring
