// The read-only view of a loaded list's change lines.
#include "list/FeatureListDetail.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/authoring/ChangeLines.h"

namespace zelmwhatsnew::authoring {

namespace {

void AppendChangeLines(const FeatureListItem& item, std::vector<ChangeLine>& lines) {
  const FeatureListItem::ChangeList& changes = item.GetAllChanges();
  const UTF8String key = item.GetFeatureJiraIDKey();
  for (std::size_t index = 0; index < changes.size(); ++index) {
    const FeatureListDetail& change = *changes[index];
    ChangeLine& line = lines.emplace_back();
    line.itemKey = key;
    line.index = index;
    line.fileLine = change.FileLine();
    for (std::size_t column = 0; column < kColumnCount; ++column) {
      line.fields[column] = change.ValueOf(static_cast<Column>(column));
    }
    line.seen = change.GetChangeSeenGuid();
    line.rated = change.GetChangeRatedGuid();
    line.unknownGroupingID = change.HasUnknownGroupingID();
    line.duplicateViewMoreURL = change.HasDuplicateViewMoreURL();
  }
}

}  // namespace

std::vector<ChangeLine> ChangeLinesOf(const FeatureListItem& item) {
  std::vector<ChangeLine> lines;
  lines.reserve(item.GetAllChanges().size());
  AppendChangeLines(item, lines);
  return lines;
}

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
