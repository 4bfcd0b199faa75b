// The lint rule for a header row with a column too many or too few, as a
// spreadsheet leaves one when it adds a notes column or deletes an empty
// one: it is decided by the header row alone, so that the rows below need no
// hint of their own.
#pragma once

#include <span>

#include "lint/Rules.h"

namespace whatsnew::lint {

// Whether the fields are those of a header row with a column too many or
// too few: nine or eleven of them, most naming columns.
bool LooksShifted(std::span<const zelm::UTF8String> fields);

// Where the extra field (eleven fields) or the missing column (nine) of a
// header that LooksShifted stands: the place that lines the most titles up
// with the file format's; on a tie, an extra field that names no column,
// then the last place, as a notes column is added at the end. Certain when
// every other title names the column of its place.
struct ShiftedPlace {
  std::size_t place = 0;
  bool certain = false;
};
ShiftedPlace PlaceOfShift(std::span<const zelm::UTF8String> fields);

// A row rule: on the row that LooksShifted, names the extra or the missing
// column.
void CheckShiftedHeader(const RowFacts& row, Findings& out);

}  // namespace whatsnew::lint
