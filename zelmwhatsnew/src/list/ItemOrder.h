// Reordering of the display order.
#pragma once

#include <vector>

#include "zelmwhatsnew/FeatureListData.h"

namespace zelmwhatsnew {

// Moves keys to the front of order: the result is what taking the keys from
// the last to the first, removing every occurrence of each from order and
// inserting it at the front, gives — the keys once each in their first-
// appearance order, then the rest of order as it was. A key that order does
// not hold is inserted all the same. Linear in the sizes of both.
void MoveKeysToFront(KeyList& order, const std::vector<UTF8String>& keys);

}  // namespace zelmwhatsnew
