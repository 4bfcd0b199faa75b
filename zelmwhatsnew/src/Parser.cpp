// Reads the change rows of a What's New text into the items of the list.
#include <utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ChangeRows.h"
#include "ItemOrder.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace zelmwhatsnew {

namespace file_format {

namespace {

// ASCII without carriage returns and line feeds: the common field, which the
// round trip through UTF-16 leaves as it is. Looks at eight bytes at a time:
// a byte is zero in (w ^ pattern) exactly where w holds the pattern's byte.
bool IsPlainAscii(const UTF8String& text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  auto hasZeroByte = [](std::uint64_t w) { return ((w - kOnes) & ~w & kHighBits) != 0; };
  const char* bytes = text.data();
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes + i, sizeof w);
    if ((w & kHighBits) != 0 || hasZeroByte(w ^ (kOnes * '\r')) ||
        hasZeroByte(w ^ (kOnes * '\n'))) {
      return false;
    }
  }
  for (; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x80 || byte == '\r' || byte == '\n') return false;
  }
  return true;
}

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

// Valid UTF-8 without breaks comes through the round trip unchanged, so it
// is returned as it is without the two conversions.
UTF8String CleanField(UTF8String raw) {
  if (IsPlainAscii(raw)) return raw;
  const bool hasBreaks = std::any_of(raw.begin(), raw.end(), IsBreak);
  if (!hasBreaks && utf8::is_valid(raw.begin(), raw.end())) return raw;
  UTF16String wide = zelm::UTF8to16(raw);
  std::erase_if(wide, [](char16_t unit) { return unit == u'\r' || unit == u'\n'; });
  return zelm::UTF16to8(wide);
}

// Drives the separator the way the tokenizer's iterator does. The separator
// builds every field in the same string, which keeps the room it grew to;
// each field is copied out at its own size, so that long fields neither grow
// step by step nor keep room they do not use.
void SplitFields(const UTF8String& row, std::vector<UTF8String>& fields) {
  fields.clear();
  Separator separator = FieldSeparator();
  separator.reset();
  UTF8String field;
  auto next = row.begin();
  while (separator(next, row.end(), field)) fields.push_back(CleanField(field));
}

const UTF8String& ColumnOf(const std::vector<UTF8String>& fields, std::size_t column) {
  static const UTF8String kEmpty;
  return column < fields.size() ? fields[column] : kEmpty;
}

FeatureListDetail TakeChangeLine(std::vector<UTF8String>& fields) {
  using zelm::LowerCase;
  fields.resize(std::max(fields.size(), kColumnCount));
  auto take = [&fields](std::size_t column) { return std::move(fields[column]); };
  auto lower = [&fields](std::size_t column) { return LowerCase(fields[column]); };
  return FeatureListDetail(FeatureListDetail::Values{
      take(kColumnDescription), take(kColumnVersionAdded), lower(kColumnGroupingID),
      lower(kColumnIssueKey), lower(kColumnSalience), lower(kColumnRelevantFirstVersion),
      lower(kColumnRelevantPlatform), take(kColumnRequestFeedback), take(kColumnViewMoreURL),
      take(kColumnSHANum)});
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
    // The item is chosen by the columns as written, before the change line
    // takes them over; the salience test ignores case either way.
    const bool unreviewed = equalsIgnoringCase(View(ff::ColumnOf(fields, ff::kColumnSalience)),
                                               ff::kSalienceUnreviewed);
    const auto filing =
        ff::ChooseItem(groupingID, ff::ColumnOf(fields, ff::kColumnIssueKey), unreviewed, lookup);
    FeatureListItem* item = filing.item;
    if (item == nullptr) continue;
    // The change line object is allocated after its fields, so that they lie
    // just below it, where the walks over an item's change lines prefetch them.
    auto detail = std::make_shared<FeatureListDetail>(ff::TakeChangeLine(fields));
    detail->SetUnknownGroupingID(filing.unknownGroupingID);
    item->AddFeatureDetail(std::move(detail));
    if (!IsSectionKey(View(item->jiraIDKey)) && touched.insert(item->jiraIDKey).second) {
      touchedKeys.push_back(item->jiraIDKey);
    }
  }
  MoveKeysToFront(orderedFeatureKeys, touchedKeys);
  MoveKeysToFront(orderedFeatureKeys, {UTF8String(kSectionUnreviewed)});
}

}  // namespace zelmwhatsnew
