// The lint rules that look at the whole file rather than at one row: its
// encoding, whether any row is a change row, its Changes-Since rows.
#pragma once

#include "lint/Rules.h"

namespace whatsnew::lint {

void CheckUtf16(const FileFacts& file, Findings& out);
void CheckNoChangeRows(const FileFacts& file, Findings& out);
void CheckMissingChangesSince(const FileFacts& file, Findings& out);
// A row rule: against the Changes-Since row before it.
void CheckChangesSinceOverride(const RowFacts& row, Findings& out);

}  // namespace whatsnew::lint
