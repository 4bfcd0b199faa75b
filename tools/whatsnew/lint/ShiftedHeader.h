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

// A row rule: on the row that LooksShifted, names the extra or the missing
// column.
void CheckShiftedHeader(const RowFacts& row, Findings& out);

}  // namespace whatsnew::lint
