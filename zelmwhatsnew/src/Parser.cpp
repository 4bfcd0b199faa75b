// Reads the change rows of a What's New text into the items of the list.
#include <utf8.h>

#include <unordered_set>
#include <utility>
#include <vector>

#include "FeatureListDetail.h"
#include "FileFormat.h"
#include "ItemOrder.h"
#include "Sections.h"
#include "Text.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace zelmwhatsnew {

namespace {

namespace ff = file_format;

// A field as the loader stores it: through UTF-16 and back, so that invalid
// UTF-8 becomes U+FFFD, with every carriage return and line feed removed.
// Valid UTF-8 without either comes through that unchanged, so it is returned
// as it is without the two conversions.
UTF8String CleanField(UTF8String raw) {
  const bool hasBreaks = raw.find_first_of("\r\n") != UTF8String::npos;
  if (!hasBreaks && utf8::is_valid(raw.begin(), raw.end())) return raw;
  UTF16String wide = zelm::UTF8to16(raw);
  std::erase_if(wide, [](char16_t unit) { return unit == u'\r' || unit == u'\n'; });
  return zelm::UTF16to8(wide);
}

void SplitFields(const UTF8String& row, std::vector<UTF8String>& fields) {
  fields.clear();
  const ff::Tokenizer tokens(row, ff::FieldSeparator());
  for (auto token = tokens.begin(); token != tokens.end(); ++token) {
    fields.push_back(CleanField(*token));
  }
}

class RowReader {
 public:
  explicit RowReader(std::vector<UTF8String>& fields) : fields_(fields) {}
  // The column, counted from 0; empty when the row does not have it.
  const UTF8String& Column(std::size_t index) const {
    return index < fields_.size() ? fields_[index] : empty_;
  }
  UTF8String& MutableColumn(std::size_t index) { return fields_.at(index); }
  std::size_t FieldCount() const { return fields_.size(); }

 private:
  std::vector<UTF8String>& fields_;
  const UTF8String empty_;
};

std::shared_ptr<FeatureListDetail> MakeDetail(const RowReader& row) {
  using zelm::LowerCase;
  return std::make_shared<FeatureListDetail>(
      row.Column(ff::kColumnDescription), row.Column(ff::kColumnVersionAdded),
      LowerCase(row.Column(ff::kColumnGroupingID)), LowerCase(row.Column(ff::kColumnIssueKey)),
      LowerCase(row.Column(ff::kColumnSalience)),
      LowerCase(row.Column(ff::kColumnRelevantFirstVersion)),
      LowerCase(row.Column(ff::kColumnRelevantPlatform)), row.Column(ff::kColumnRequestFeedback),
      row.Column(ff::kColumnViewMoreURL), row.Column(ff::kColumnSHANum));
}

// Chooses the item of a change row by exact lookups of the columns as
// written: column 2 "INTERNAL" (any case) files the change under the
// "INTERNAL" item; otherwise the item named by column 3 wins over the one
// named by column 2, which is also the fallback when there is no "INTERNAL"
// item. A change that names no item is marked and filed under "INTERNAL";
// the salience "Unreviewed" files any change under "UNREVIEWED". A section
// item that does not exist replaces nothing.
FeatureListItem* ChooseItem(const ItemMap& items, const UTF8String& groupingID,
                            const UTF8String& issueKey, FeatureListDetail& detail) {
  auto lookup = [&items](const UTF8String& key) -> FeatureListItem* {
    const auto found = items.find(key);
    return found == items.end() ? nullptr : found->second.get();
  };
  FeatureListItem* candidate = equalsIgnoringCase(View(groupingID), kSectionInternal)
                                   ? lookup(UTF8String(kSectionInternal))
                                   : lookup(issueKey);
  if (candidate == nullptr) candidate = lookup(groupingID);
  const bool unreviewed = detail.IsUnreviewed();
  if (candidate == nullptr) detail.SetUnknownGroupingID(true);
  if (candidate == nullptr || unreviewed) {
    FeatureListItem* section =
        lookup(UTF8String(unreviewed ? kSectionUnreviewed : kSectionInternal));
    if (section != nullptr) candidate = section;
  }
  return candidate;
}

}  // namespace

void FeatureListData::ParseWhatsNewData(const UTF8String& data) {
  std::size_t qualifyingRows = 0;
  std::vector<UTF8String> touchedKeys;
  std::unordered_set<UTF8String, zelm::UTF8StringHash> touched;
  std::vector<UTF8String> fields;
  RowReader row(fields);

  const ff::Tokenizer rows(data, ff::RowSeparator());
  for (auto rowText = rows.begin(); rowText != rows.end(); ++rowText) {
    SplitFields(*rowText, fields);
    const UTF8String& groupingID = row.Column(ff::kColumnGroupingID);
    const bool changesSince = equalsIgnoringCase(View(groupingID), ff::kChangesSinceKeyword);
    const bool qualifies =
        (row.FieldCount() == ff::kColumnCount && !groupingID.empty()) || changesSince;
    if (!qualifies) continue;
    if (++qualifyingRows == 1) {
      // The header: its titles document the columns and are not compared.
      zelm::RemoveUTF8BOM_IfPresent(row.MutableColumn(ff::kColumnVersionAdded));
      continue;
    }
    if (changesSince) {
      changesSinceVersion = row.Column(ff::kColumnVersionAdded);
      continue;
    }
    auto detail = MakeDetail(row);
    FeatureListItem* item =
        ChooseItem(featureItems, groupingID, row.Column(ff::kColumnIssueKey), *detail);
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
