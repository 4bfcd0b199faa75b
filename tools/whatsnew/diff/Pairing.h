// whatsnew diff: what an edit of a What's New file does to the users who saw
// it. Users keep what they have seen and rated as content identities, which
// the library computes from the fields; an edit that changes an identity
// makes the line or item new again. Everything here asks the library for the
// change lines, their file lines and their identities, and never computes
// one itself.
#pragma once

#include "diff/Report.h"
#include "diff/Side.h"

namespace whatsnew::diff {

// Pairs the lines and items of OLD and NEW. Linear in the lines: pairs are
// looked up by key, and similar messages are looked for only among a bounded
// number of unpaired lines of the same item.
Report Compare(Side before, Side after);

}  // namespace whatsnew::diff
