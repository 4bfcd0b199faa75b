// The read-only view of a loaded list's change lines.
#include "list/FeatureListDetail.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/authoring/ChangeLines.h"

namespace zelmwhatsnew::authoring {

namespace {

void Fill(const UTF8String& key, const FeatureListDetail& change, std::size_t index,
          ChangeLine& line) {
  line.itemKey = key;
  line.index = index;
  line.fileLine = change.FileLine();
  // The cast relies on the Column values running from 0 to kColumnCount - 1 without gaps, with
  // fields indexed in the same order.
  for (std::size_t column = 0; column < kColumnCount; ++column) {
    line.fields[column] = change.ValueOf(static_cast<Column>(column));
  }
  line.seen = change.GetChangeSeenGuid();
  line.rated = change.GetChangeRatedGuid();
  line.unknownGroupingID = change.HasUnknownGroupingID();
  line.duplicateViewMoreURL = change.HasDuplicateViewMoreURL();
}

// Indexes restart at 0 for each item, so a line is identified by its key and index together.
void AppendChangeLines(const FeatureListItem& item, std::vector<ChangeLine>& lines) {
  const FeatureListItem::ChangeList& changes = item.GetAllChanges();
  const UTF8String key = item.GetFeatureJiraIDKey();
  for (std::size_t index = 0; index < changes.size(); ++index) {
    // The reference from emplace_back is used only inside this call, before the next one can move
    // the vector's elements.
    Fill(key, *changes[index], index, lines.emplace_back());
  }
}

}  // namespace

std::vector<ChangeLine> ChangeLinesOf(const FeatureListItem& item) {
  std::vector<ChangeLine> lines;
  lines.reserve(item.GetAllChanges().size());
  AppendChangeLines(item, lines);
  return lines;
}

// The index comes from the caller, hence at() with its bounds check; the loop in AppendChangeLines
// bounds its own.
ChangeLine ChangeLineOf(const FeatureListItem& item, std::size_t index) {
  ChangeLine line;
  Fill(item.GetFeatureJiraIDKey(), *item.GetAllChanges().at(index), index, line);
  return line;
}

// Walks the ordered keys rather than the map, so the lines follow the list's order. A key without
// an item adds no lines.
std::vector<ChangeLine> ChangeLinesOf(const FeatureListData& list) {
  const ItemMap& items = list.GetFeatureItems();
  std::vector<ChangeLine> lines;
  for (const UTF8String& key : list.GetOrderedFeatureKeys()) {
    const auto found = items.find(key);
    if (found != items.end()) AppendChangeLines(*found->second, lines);
  }
  return lines;
}

}  // namespace zelmwhatsnew::authoring
