/*
 * Walks a loaded list from the top down, from the list to its items to their change lines, and
 * writes each level into one shared JsonOut. Every writer closes what it opens, and a nested value
 * is announced first, by Member in an object or by Element in an array. Data without an order of
 * its own to keep goes through sorted containers, so that equal lists print alike.
 */
#include "inspect/ListJson.h"

#include <map>
#include <set>
#include <string>

#include "common/JsonOut.h"
#include "common/Utf8.h"
#include "zelmwhatsnew/FeatureListItem.h"
#include "zelmwhatsnew/authoring/ChangeLines.h"

namespace whatsnew::inspect {
namespace {

using zelmwhatsnew::FeatureListItem;
using zelmwhatsnew::authoring::ChangeLine;
using zelmwhatsnew::authoring::kColumns;

// A field map keyed by the constants' values, sorted.
void WriteFields(JsonOut& out, const zelmwhatsnew::FieldMap& fields) {
  // Copied into an ordered map so that the output does not depend on the order in which the item's
  // field map is walked.
  const std::map<std::string, zelm::UTF8String> sorted(fields.begin(), fields.end());
  out.Open('{');
  for (const auto& [key, value] : sorted) out.StringMember(key, ToStd(value));
  out.Close('}');
}

// A change line's fields keyed by the constants' values, sorted.
void WriteFields(JsonOut& out, const ChangeLine& change) {
  // Holds views only, so the change line must outlive the loop that writes them. Each column gets
  // a member, whatever the line has in it.
  std::map<std::string_view, std::string_view> sorted;
  for (const auto& column : kColumns) sorted[column.fieldKey] = change.Field(column.column);
  out.Open('{');
  for (const auto& [key, value] : sorted) out.StringMember(key, value);
  out.Close('}');
}

void WriteChange(JsonOut& out, const ChangeLine& change) {
  out.Open('{');
  out.Member("fields");
  WriteFields(out, change);
  out.BoolMember("unknownGroupingID", change.unknownGroupingID);
  out.BoolMember("duplicateViewMoreURL", change.duplicateViewMoreURL);
  out.StringMember("seenGuid", ToStd(change.seen.AsUTF8String()));
  out.StringMember("ratedGuid", ToStd(change.rated.AsUTF8String()));
  out.Close('}');
}

void WriteItem(JsonOut& out, const FeatureListItem& item) {
  out.Open('{');
  out.StringMember("key", ToStd(item.GetFeatureJiraIDKey()));
  out.StringMember("betaKey", item.GetBetaFeatureInternalKey());
  out.BoolMember("internalOverride", item.IsItemInternalOverride());
  // Written as a number, not a name: renumbering the visibility values would change the JSON.
  out.IntegerMember("visibility", static_cast<std::int32_t>(item.GetVisibility()));
  out.Member("fields");
  WriteFields(out, item.GetFields());
  out.StringMember("seenGuid", ToStd(item.GetItemSeenGuid().AsUTF8String()));
  out.StringMember("ratedGuid", ToStd(item.GetItemRatedGuid().AsUTF8String()));
  out.Member("changes");
  out.Open('[');
  // One line at a time: an item may have hundreds of thousands.
  const std::size_t changes = item.GetAllChanges().size();
  for (std::size_t index = 0; index < changes; ++index) {
    out.Element();
    WriteChange(out, zelmwhatsnew::authoring::ChangeLineOf(item, index));
  }
  out.Close(']');
  out.Close('}');
}

void WriteItems(JsonOut& out, const zelmwhatsnew::ItemMap& items) {
  // Sorts pointers rather than items, which avoids copying their change lines. The list keeps
  // ownership and must not change until the last item is written.
  std::map<std::string, const FeatureListItem*> sorted;
  for (const auto& [key, item] : items) sorted[ToStd(key)] = item.get();
  out.Open('[');
  for (const auto& entry : sorted) {
    out.Element();
    WriteItem(out, *entry.second);
  }
  out.Close(']');
}

void WriteStrings(JsonOut& out, const std::set<std::string>& texts) {
  out.Open('[');
  for (const std::string& text : texts) {
    out.Element();
    out.String(text);
  }
  out.Close(']');
}

void WriteList(JsonOut& out, const zelmwhatsnew::FeatureListData& list) {
  // The sets order by bytes and drop duplicates. Versions are therefore sorted as text, not as
  // numbers: "3.10" comes before "3.9".
  std::set<std::string> versions;
  for (const auto& version : list.GetSeenAppVersions()) versions.insert(ToStd(version));
  std::set<std::string> guids;
  for (const auto& guid : list.GetSeenGuids()) guids.insert(ToStd(guid.AsUTF8String()));
  out.Open('{');
  out.StringMember("currentAppVersion", ToStd(list.GetCurrentAppVersion()));
  out.StringMember("lastSeenAppVersion", ToStd(list.GetLastSeenAppVersion()));
  out.StringMember("changesSinceVersion", ToStd(list.GetChangesSinceVersion()));
  out.Member("seenAppVersions");
  WriteStrings(out, versions);
  out.Member("seenGuids");
  WriteStrings(out, guids);
  out.Member("orderedFeatureKeys");
  out.Open('[');
  // Left in the list's own order, unlike the other arrays of strings, because here the order is
  // itself part of what is printed.
  for (const auto& key : list.GetOrderedFeatureKeys()) {
    out.Element();
    out.String(ToStd(key));
  }
  out.Close(']');
  out.Member("items");
  WriteItems(out, list.GetFeatureItems());
  out.Close('}');
}

}  // namespace

void WriteListJson(std::ostream& sink, const zelmwhatsnew::FeatureListData& list) {
  JsonOut out(sink);
  WriteList(out, list);
  // What Take returns belongs after all that out has already sent to the sink, so it is fetched
  // only once the whole list is written.
  sink << out.Take();
}

}  // namespace whatsnew::inspect
