// Reads the change rows of a What's New text into the items of the list.
#include "file/Parser.h"

#include <utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "list/ChangeArena.h"
#include "list/ItemOrder.h"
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

// Valid UTF-8 without breaks comes through the round trip unchanged.
bool SurvivesRoundTrip(const UTF8String& raw) {
  if (IsPlainAscii(raw)) return true;
  const bool hasBreaks = std::any_of(raw.begin(), raw.end(), IsBreak);
  return !hasBreaks && utf8::is_valid(raw.begin(), raw.end());
}

UTF8String RoundTrip(const UTF8String& raw) {
  UTF16String wide = zelm::UTF8to16(raw);
  std::erase_if(wide, [](char16_t unit) { return unit == u'\r' || unit == u'\n'; });
  return zelm::UTF16to8(wide);
}

}  // namespace

// A field that survives the round trip is copied as it is, without the two
// conversions, into the room cleaned already has.
void CleanField(const UTF8String& raw, UTF8String& cleaned) {
  if (SurvivesRoundTrip(raw)) {
    cleaned.assign(raw);
  } else {
    cleaned = RoundTrip(raw);
  }
}

namespace {

// Whether a field as the separator gives it is blank once cleaned: the
// cleaning removes carriage returns and keeps spaces and tabs, and any
// other byte leaves something that is no blank.
bool IsBlankAsWritten(const UTF8String& field) {
  return std::all_of(field.begin(), field.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

}  // namespace

// Drives the separator the way the tokenizer's iterator does. The separator
// builds every field in one string per thread, which keeps the room it grew
// to, and each kept field is copied into the string that held the same
// column of the last row: a loader that passes the same fields for every row
// allocates only for a field longer than any before it. Fields past the
// kept ones are only counted and looked at, never stored.
void SplitFields(std::string_view row, Separator& separator, RowFields& fields, std::size_t keep) {
  thread_local UTF8String field;
  separator.reset();
  std::vector<UTF8String>& kept = fields.kept;
  std::size_t count = 0;
  bool blank = true;
  const char* next = row.data();
  const char* const end = row.data() + row.size();
  while (separator(next, end, field)) {
    if (count < keep) {
      if (count == kept.size()) kept.emplace_back();
      CleanField(field, kept[count]);
    } else if (blank) {
      blank = IsBlankAsWritten(field);
    }
    ++count;
  }
  kept.resize(std::min(count, keep));
  fields.count = count;
  fields.blankPastKept = blank;
}

void SplitFields(std::string_view row, char separator, std::vector<UTF8String>& fields) {
  Separator fieldSeparator = FieldSeparator(separator);
  RowFields all;
  all.kept.swap(fields);
  SplitFields(row, fieldSeparator, all, std::numeric_limits<std::size_t>::max());
  fields.swap(all.kept);
}

RowCursor::RowCursor(std::string_view text) : next_(text.data()), end_(text.data() + text.size()) {}

bool RowCursor::Next(std::string_view& row) {
  if (next_ != end_) {
    const void* lineFeed = std::memchr(next_, '\n', static_cast<std::size_t>(end_ - next_));
    const char* rowEnd = lineFeed != nullptr ? static_cast<const char*>(lineFeed) : end_;
    token_.reserve(static_cast<std::size_t>(rowEnd - next_));
  }
  const char* const start = next_;
  if (!separator_(next_, end_, token_)) return false;
  row = std::string_view(start, token_.size());
  return true;
}

const UTF8String& ColumnOf(const std::vector<UTF8String>& fields, std::size_t column) {
  static const UTF8String kEmpty;
  return column < fields.size() ? fields[column] : kEmpty;
}

namespace {

// The columns that the table marks lower-cased, in file order.
constexpr std::size_t kLowerCasedCount = [] {
  std::size_t count = 0;
  for (const authoring::ColumnInfo& info : authoring::kColumns) count += info.lowerCased ? 1 : 0;
  return count;
}();
constexpr std::array<std::size_t, kLowerCasedCount> kLowerCasedColumns = [] {
  std::array<std::size_t, kLowerCasedCount> columns{};
  std::size_t next = 0;
  for (std::size_t column = 0; column < kColumnCount; ++column) {
    if (authoring::kColumns[column].lowerCased) columns[next++] = column;
  }
  return columns;
}();

}  // namespace

FeatureListDetail::ValueViews ChangeLineValues(std::vector<UTF8String>& fields) {
  fields.resize(std::max(fields.size(), kColumnCount));
  for (const std::size_t column : kLowerCasedColumns) {
    fields[column] = zelm::LowerCase(fields[column]);
  }
  FeatureListDetail::ValueViews values;
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = View(fields[static_cast<std::size_t>(kColumnOfValue[i])]);
  }
  return values;
}

FeatureListDetail MakeChangeLine(std::vector<UTF8String>& fields) {
  return FeatureListDetail(ChangeLineValues(fields));
}

}  // namespace file_format

namespace {

// Decimal digits between full stops, as the first column of a change row
// holds: a first qualifying row that reads so was meant as a change row.
bool ReadsAsVersion(std::string_view text) {
  bool digitBefore = false;
  for (const char c : text) {
    if (c == '.') {
      if (!digitBefore) return false;
      digitBefore = false;
    } else if (c >= '0' && c <= '9') {
      digitBefore = true;
    } else {
      return false;
    }
  }
  return digitBefore;
}

bool IsBlankField(const UTF8String& field) {
  return std::all_of(field.begin(), field.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The byte counts of the report, in one pass over the text. Runs of ASCII
// without control characters, nearly all of a file, are passed over eight
// bytes at a time; utfcpp checks each run of non-ASCII bytes, which a
// well-formed sequence never leaves, so cutting the text at ASCII bytes
// changes nothing of what it finds.
void CountBytes(std::string_view text, LoadReport& report) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  // Whether a word of ASCII bytes holds one below 0x20 or a DEL.
  const auto hasControl = [](std::uint64_t w) {
    const std::uint64_t below = (w - kOnes * 0x20) & ~w & kHighBits;
    const std::uint64_t del = w ^ (kOnes * 0x7F);
    return below != 0 || ((del - kOnes) & ~del & kHighBits) != 0;
  };
  const auto byteAt = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  report.utf16ByteOrderMark = text.size() >= 2 && ((byteAt(0) == 0xFF && byteAt(1) == 0xFE) ||
                                                   (byteAt(0) == 0xFE && byteAt(1) == 0xFF));
  std::size_t i = 0;
  while (i < text.size()) {
    if (i + 8 <= text.size()) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + i, sizeof w);
      if ((w & kHighBits) == 0 && !hasControl(w)) {
        i += 8;
        continue;
      }
    }
    const unsigned char byte = byteAt(i);
    if (byte < 0x80) {
      if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F) {
        ++report.controlCharacterBytes;
      }
      ++i;
      continue;
    }
    std::size_t runEnd = i;
    while (runEnd < text.size() && byteAt(runEnd) >= 0x80) ++runEnd;
    auto next = text.begin() + static_cast<std::ptrdiff_t>(i);
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(runEnd);
    while ((next = utf8::find_invalid(next, end)) != end) {
      ++report.invalidUTF8Bytes;
      ++next;
    }
    i = runEnd;
  }
}

}  // namespace

void FeatureListData::ParseWhatsNewData(const UTF8String& data) {
  namespace ff = file_format;
  // The loader's part of the row loop: a Changes-Since row sets the version
  // of the heading, and each change row that finds an item becomes a change
  // line at the end of the item's changes. A local class, so that it may
  // attach change lines as this member function may.
  struct ChangeLineMaker {
    explicit ChangeLineMaker(FeatureListData& owner) : list(owner) {}

    FeatureListData& list;
    std::vector<UTF8String> touchedKeys;
    std::unordered_set<UTF8String, zelm::UTF8StringHash> touched;
    const std::shared_ptr<ChangeArena> arena = std::make_shared<ChangeArena>();
    std::unordered_map<const FeatureListItem*, ChangeArena::Lane> lanes;
    std::size_t end = 0;  // the text's length

    // The rows go into the report by the reason the loader had for each;
    // what it does with them is the same without the report.
    void Skipped(const ff::RowPlace& place, ff::RowFields& fields) {
      LoadReport& report = list.loadReport;
      // The empty row after a line feed that ends the text is no line.
      if (place.raw.empty() && place.offset == end) return;
      ++report.rowsRead;
      if (fields.blankPastKept &&
          std::all_of(fields.kept.begin(), fields.kept.end(), IsBlankField)) {
        ++report.skippedBlank;
      } else if (fields.count == ff::kColumnCount) {
        ++report.skippedEmptyGroupingID;
      } else {
        ++report.skippedFieldCount;
      }
    }
    void Header(const ff::RowPlace& /*place*/, ff::RowFields& fields) {
      LoadReport& report = list.loadReport;
      ++report.rowsRead;
      report.hasHeaderRow =
          !ReadsAsVersion(View(ff::ColumnOf(fields.kept, ff::kColumnVersionAdded)));
      if (!report.hasHeaderRow) ++report.skippedReadAsHeader;
    }
    void ChangesSince(const ff::RowPlace& /*place*/, ff::RowFields& fields) {
      ++list.loadReport.rowsRead;
      ++list.loadReport.changesSinceRows;
      list.changesSinceVersion = ff::ColumnOf(fields.kept, ff::kColumnVersionAdded);
    }
    void Change(const ff::RowPlace& place, ff::RowFields& fields,
                const ff::Filing<FeatureListItem*>& filing) {
      ++list.loadReport.rowsRead;
      FeatureListItem* item = filing.item;
      if (item == nullptr) {
        ++list.loadReport.skippedNoItem;
        return;
      }
      ++list.loadReport.changeRowsKept;
      // Each item's change lines, with their values just after each, go
      // into the item's own lane, so that they lie together in the order of
      // the walks.
      ChangeArena::Lane& lane = lanes.try_emplace(item, *arena).first->second;
      auto detail = ChangeArena::Make<FeatureListDetail>(arena, lane,
                                                         ff::ChangeLineValues(fields.kept), lane);
      detail->SetUnknownGroupingID(filing.unknownGroupingID);
      detail->SetFileLine(ff::StoredLine(place.line));
      item->AddFeatureDetail(std::move(detail));
      if (!IsSectionKey(View(item->jiraIDKey)) && touched.insert(item->jiraIDKey).second) {
        touchedKeys.push_back(item->jiraIDKey);
      }
    }
  };

  auto lookup = [this](const UTF8String& key) -> FeatureListItem* {
    const auto found = featureItems.find(key);
    return found == featureItems.end() ? nullptr : found->second.get();
  };
  loadReport = LoadReport();
  loadReport.bytesRead = data.size();
  CountBytes(View(data), loadReport);
  ChangeLineMaker maker(*this);
  maker.end = data.size();
  ff::ReadRows(View(data), lookup, maker);
  MoveKeysToFront(orderedFeatureKeys, maker.touchedKeys);
  MoveKeysToFront(orderedFeatureKeys, {UTF8String(kSectionUnreviewed)});
}

}  // namespace zelmwhatsnew
