// A read-only view of the change lines of a loaded list: for each, its item,
// the file line it came from, its fields by column, its identities and its
// review marks, as the library itself holds and computes them.
//
// Stability: the authoring interface may change in a minor version until the
// C interface freezes what it exposes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "zelmwhatsnew/Export.h"
#include "zelmwhatsnew/Types.h"
#include "zelmwhatsnew/authoring/FileFormat.h"

namespace zelmwhatsnew {
class FeatureListData;
class FeatureListItem;
}  // namespace zelmwhatsnew

namespace zelmwhatsnew::authoring {

struct ChangeLine {
  // The key of the item that holds the change line.
  UTF8String itemKey;
  // Its place in the item's GetAllChanges().
  std::size_t index = 0;
  // The line of the file on which its row begins, counted from 1; 0 for a
  // change line that no loader made. A row past line 4,294,967,295 reads
  // as that line.
  std::uint32_t fileLine = 0;
  // The values by column (fields[std::size_t(Column::kSalience)] and so on),
  // as the change line stores them: the columns that InfoOf(column)
  // .lowerCased names lower-cased. They point into the change line, which
  // lives as long as its list or anyone keeps its item.
  std::string_view fields[kColumnCount];
  // The seen identity and the rated identity, as the store records them.
  Guid seen;
  Guid rated;
  // The review marks: the row's grouping ID named no item; the change
  // carries a view-more address but its item already had one.
  bool unknownGroupingID = false;
  bool duplicateViewMoreURL = false;

  std::string_view Field(Column column) const { return fields[static_cast<std::size_t>(column)]; }
};

// The change lines of one item, in the order of its GetAllChanges(), which
// is file order.
ZELMWHATSNEW_EXPORT std::vector<ChangeLine> ChangeLinesOf(const FeatureListItem& item);
// The one change line at the index of the item's GetAllChanges() (which
// must be less than its size), for a tool that goes through a large item's
// lines without holding them all.
ZELMWHATSNEW_EXPORT ChangeLine ChangeLineOf(const FeatureListItem& item, std::size_t index);
// The change lines of every item of the list, item by item in the list's
// display order (GetOrderedFeatureKeys), each item's in file order. Sort by
// fileLine for the order of the file.
ZELMWHATSNEW_EXPORT std::vector<ChangeLine> ChangeLinesOf(const FeatureListData& list);

}  // namespace zelmwhatsnew::authoring
