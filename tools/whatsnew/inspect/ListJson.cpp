/*
 * Builds one JSON value from a loaded list, from the outside in: the list's versions and guids,
 * then its items, then the change lines of each item. Two overloads write out fields, one from an
 * item's map and one from the columns of a change line. Keyed items, fields and seen sets pass
 * through sorted containers, so their order does not depend on how the list stores them. The
 * feature keys and change lines keep the order in which they are handed over, since that order is
 * itself part of what is shown.
 */
#include "inspect/ListJson.h"

#include <map>
#include <set>

#include "common/Utf8.h"
#include "zelmwhatsnew/FeatureListItem.h"
#include "zelmwhatsnew/authoring/ChangeLines.h"

namespace whatsnew::inspect {
namespace {

using zelmwhatsnew::FeatureListItem;
using zelmwhatsnew::authoring::ChangeLine;
using zelmwhatsnew::authoring::kColumns;

// A field map keyed by the constants' values, sorted.
Json FieldsJson(const zelmwhatsnew::FieldMap& fields) {
  const std::map<std::string, zelm::UTF8String> sorted(fields.begin(), fields.end());
  Json out = Json::object();
  for (const auto& [key, value] : sorted) out[key] = ToStd(value);
  return out;
}

// A change line's fields keyed by the constants' values, sorted.
Json FieldsJson(const ChangeLine& change) {
  std::map<std::string_view, std::string_view> sorted;
  // Goes by the columns rather than by what the line has filled in, so each column's key is
  // present even when its field is empty.
  for (const auto& column : kColumns) sorted[column.fieldKey] = change.Field(column.column);
  Json out = Json::object();
  for (const auto& [key, value] : sorted) out[std::string(key)] = std::string(value);
  return out;
}

Json ChangeJson(const ChangeLine& change) {
  return Json{{"fields", FieldsJson(change)},
              {"unknownGroupingID", change.unknownGroupingID},
              {"duplicateViewMoreURL", change.duplicateViewMoreURL},
              {"seenGuid", ToStd(change.seen.AsUTF8String())},
              {"ratedGuid", ToStd(change.rated.AsUTF8String())}};
}

Json ItemJson(const FeatureListItem& item) {
  Json changes = Json::array();
  for (const ChangeLine& change : zelmwhatsnew::authoring::ChangeLinesOf(item)) {
    changes.push_back(ChangeJson(change));
  }
  // The visibility is written as its number, so renumbering that enum changes the output.
  return Json{{"key", ToStd(item.GetFeatureJiraIDKey())},
              {"betaKey", item.GetBetaFeatureInternalKey()},
              {"internalOverride", item.IsItemInternalOverride()},
              {"visibility", static_cast<std::int32_t>(item.GetVisibility())},
              {"fields", FieldsJson(item.GetFields())},
              {"seenGuid", ToStd(item.GetItemSeenGuid().AsUTF8String())},
              {"ratedGuid", ToStd(item.GetItemRatedGuid().AsUTF8String())},
              {"changes", std::move(changes)}};
}

Json ItemsJson(const zelmwhatsnew::ItemMap& items) {
  // Holds plain pointers into the map passed in, which keeps owning the items; they are used only
  // within this call.
  std::map<std::string, const FeatureListItem*> sorted;
  for (const auto& [key, item] : items) sorted[ToStd(key)] = item.get();
  Json out = Json::array();
  for (const auto& entry : sorted) out.push_back(ItemJson(*entry.second));
  return out;
}

}  // namespace

Json ListJson(const zelmwhatsnew::FeatureListData& list) {
  // The set both sorts the versions and drops repeats; the guids below are sorted by their text
  // form in the same way.
  std::set<std::string> versions;
  for (const auto& version : list.GetSeenAppVersions()) versions.insert(ToStd(version));
  std::set<std::string> guids;
  for (const auto& guid : list.GetSeenGuids()) guids.insert(ToStd(guid.AsUTF8String()));
  Json order = Json::array();
  for (const auto& key : list.GetOrderedFeatureKeys()) order.push_back(ToStd(key));
  return Json{{"currentAppVersion", ToStd(list.GetCurrentAppVersion())},
              {"lastSeenAppVersion", ToStd(list.GetLastSeenAppVersion())},
              {"changesSinceVersion", ToStd(list.GetChangesSinceVersion())},
              {"seenAppVersions", versions},
              {"seenGuids", guids},
              {"orderedFeatureKeys", std::move(order)},
              {"items", ItemsJson(list.GetFeatureItems())}};
}

}  // namespace whatsnew::inspect
