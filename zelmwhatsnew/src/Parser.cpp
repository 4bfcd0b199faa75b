// Reads the change rows of a What's New text into the items of the list.
#include <utf8.h>

#include <unordered_set>
#include <utility>
#include <vector>

#include "ItemOrder.h"
#include "ChangeRows.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace zelmwhatsnew {

namespace file_format {

// Valid UTF-8 without breaks comes through the round trip unchanged, so it
// is returned as it is without the two conversions.
UTF8String CleanField(UTF8String raw) {
  const bool hasBreaks = raw.find_first_of("\r\n") != UTF8String::npos;
  if (!hasBreaks && utf8::is_valid(raw.begin(), raw.end())) return raw;
  UTF16String wide = zelm::UTF8to16(raw);
  std::erase_if(wide, [](char16_t unit) { return unit == u'\r' || unit == u'\n'; });
  return zelm::UTF16to8(wide);
}

void SplitFields(const UTF8String& row, std::vector<UTF8String>& fields) {
  fields.clear();
  const Tokenizer tokens(row, FieldSeparator());
  for (auto token = tokens.begin(); token != tokens.end(); ++token) {
    fields.push_back(CleanField(*token));
  }
}

const UTF8String& ColumnOf(const std::vector<UTF8String>& fields, std::size_t column) {
  static const UTF8String kEmpty;
  return column < fields.size() ? fields[column] : kEmpty;
}

FeatureListDetail MakeChangeLine(const std::vector<UTF8String>& fields) {
  using zelm::LowerCase;
  auto column = [&fields](std::size_t index) -> const UTF8String& {
    return ColumnOf(fields, index);
  };
  return FeatureListDetail(
      column(kColumnDescription), column(kColumnVersionAdded), LowerCase(column(kColumnGroupingID)),
      LowerCase(column(kColumnIssueKey)), LowerCase(column(kColumnSalience)),
      LowerCase(column(kColumnRelevantFirstVersion)), LowerCase(column(kColumnRelevantPlatform)),
      column(kColumnRequestFeedback), column(kColumnViewMoreURL), column(kColumnSHANum));
}

}  // namespace file_format

void FeatureListData::ParseWhatsNewData(const UTF8String& data) {
  namespace ff = file_format;
  auto lookup = [this](const UTF8String& key) -> FeatureListItem* {
    const auto found = featureItems.find(key);
    return found == featureItems.end() ? nullptr : found->second.get();
  };
  std::size_t qualifyingRows = 0;
  std::vector<UTF8String> touchedKeys;
  std::unordered_set<UTF8String, zelm::UTF8StringHash> touched;
  std::vector<UTF8String> fields;

  const ff::Tokenizer rows(data, ff::RowSeparator());
  for (auto rowText = rows.begin(); rowText != rows.end(); ++rowText) {
    ff::SplitFields(*rowText, fields);
    const UTF8String& groupingID = ff::ColumnOf(fields, ff::kColumnGroupingID);
    const bool changesSince = equalsIgnoringCase(View(groupingID), ff::kChangesSinceKeyword);
    const bool qualifies =
        (fields.size() == ff::kColumnCount && !groupingID.empty()) || changesSince;
    if (!qualifies) continue;
    if (++qualifyingRows == 1) {
      // The header: its titles document the columns and are not compared.
      zelm::RemoveUTF8BOM_IfPresent(fields.front());
      continue;
    }
    if (changesSince) {
      changesSinceVersion = ff::ColumnOf(fields, ff::kColumnVersionAdded);
      continue;
    }
    auto detail = std::make_shared<FeatureListDetail>(ff::MakeChangeLine(fields));
    const auto filing = ff::ChooseItem(groupingID, ff::ColumnOf(fields, ff::kColumnIssueKey),
                                       detail->IsUnreviewed(), lookup);
    if (filing.unknownGroupingID) detail->SetUnknownGroupingID(true);
    FeatureListItem* item = filing.item;
    if (item == nullptr) continue;
    item->AddFeatureDetail(std::move(detail));
    if (!IsSectionKey(View(item->jiraIDKey)) && touched.insert(item->jiraIDKey).second) {
      touchedKeys.push_back(item->jiraIDKey);
    }
  }
  MoveKeysToFront(orderedFeatureKeys, touchedKeys);
  MoveKeysToFront(orderedFeatureKeys, {UTF8String(kSectionUnreviewed)});
}

}  // namespace zelmwhatsnew
