// Change rows of a What's New text as the loader reads them: the cleaned
// fields, the change line a row makes, and the item it is filed under.
// Shared by the loader and by the tools that explain a file to its authors.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "Text.h"
#include "file/Tokenizer.h"
#include "list/BetaFeatureItems.h"
#include "list/FeatureListDetail.h"
#include "zelmwhatsnew/authoring/Rows.h"

namespace zelmwhatsnew::file_format {

// Sets cleaned to the field as the loader stores it: through UTF-16 and
// back, so that invalid UTF-8 becomes U+FFFD, with every carriage return and
// line feed removed.
void CleanField(const UTF8String& raw, UTF8String& cleaned);

using authoring::kFieldsKept;

// The fields of a row as the loader reads them: the first ones cleaned, and
// the rest only counted, so that a row of a million commas costs what its
// bytes cost. Whether those past the kept ones are blank is all the loader's
// report needs of them.
struct RowFields {
  std::vector<UTF8String> kept;  // the first fields, cleaned; no more than asked for
  std::size_t count = 0;         // all fields of the row
  bool blankPastKept = true;     // the fields past kept hold only spaces and tabs
};

// Sets fields to the row split at commas (or the separator): its first keep
// fields cleaned, and the count of all. The separator is the caller's, which
// it resets first: a loop over rows makes one.
void SplitFields(std::string_view row, Separator& separator, RowFields& fields,
                 std::size_t keep = kFieldsKept);
// Replaces fields with all the cleaned fields of the row, split at the
// separator.
void SplitFields(std::string_view row, char separator, std::vector<UTF8String>& fields);

// The column, counted from 0; empty when the row does not have it.
const UTF8String& ColumnOf(const std::vector<UTF8String>& fields, std::size_t column);

// What a row of the file is to the loader.
using authoring::RowKind;

// Whether a row qualifies, from its first fields (at least its first two,
// when it has them) and the count of all, and whether it is a Changes-Since
// row if it does: it qualifies when it has the ten columns and a grouping
// ID, or when its grouping ID is "Changes-Since" (any case).
struct Qualification {
  bool qualifies;
  bool changesSince;
};
inline Qualification Qualify(const UTF8String* fields, std::size_t kept, std::size_t count) {
  static const UTF8String kEmpty;
  const UTF8String& column2 = kept > kColumnGroupingID ? fields[kColumnGroupingID] : kEmpty;
  const std::string_view groupingID = View(column2);
  const bool changesSince = equalsIgnoringCase(groupingID, kChangesSinceKeyword);
  return {(count == kColumnCount && !groupingID.empty()) || changesSince, changesSince};
}
inline Qualification Qualify(const RowFields& fields) {
  return Qualify(fields.kept.data(), fields.kept.size(), fields.count);
}

// Tells the kind of each row of a file in turn, from its fields: a row
// qualifies when it has the ten columns and a grouping ID, or when its
// grouping ID is "Changes-Since" (any case). The first qualifying row is the
// header, later ones are Changes-Since rows or change rows, and a row that
// does not qualify is skipped.
class RowKinds {
 public:
  RowKind Next(const RowFields& fields) {
    const Qualification row = Qualify(fields);
    if (!row.qualifies) return RowKind::kSkipped;
    if (++qualifying_ == 1) return RowKind::kHeader;
    return row.changesSince ? RowKind::kChangesSince : RowKind::kChange;
  }

 private:
  std::size_t qualifying_ = 0;
};

// The line of the file a row begins on, as a change line keeps it: lines
// past the largest 32-bit number read as that number.
inline std::uint32_t StoredLine(std::size_t line) {
  constexpr std::size_t kLargest = std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(line < kLargest ? line : kLargest);
}

// The values of a change row's change line, in the constructor's order: the
// grouping ID, issue key, salience, first relevant version and platform
// lower-cased in fields, which the views point into and which keeps at least
// all columns.
FeatureListDetail::ValueViews ChangeLineValues(std::vector<UTF8String>& fields);

// The change line of a change row, owning a copy of ChangeLineValues(fields).
FeatureListDetail MakeChangeLine(std::vector<UTF8String>& fields);

// Where a change row is filed, and whether it named no item.
template <typename Candidate>
struct Filing {
  Candidate item;
  bool unknownGroupingID;
};

// Chooses the item of a change row by exact lookups of the columns as
// written: column 2 "INTERNAL" (any case) files the change under the
// "INTERNAL" item; otherwise the item named by column 3 wins over the one
// named by column 2, which is also the fallback when there is no "INTERNAL"
// item. A change that names no item is marked and filed under "INTERNAL";
// the salience "Unreviewed" files any change under "UNREVIEWED". A section
// item that does not exist replaces nothing. lookup(key) gives a candidate
// that tests false when no item has the key.
template <typename Lookup>
auto ChooseItem(const UTF8String& groupingID, const UTF8String& issueKey, bool unreviewed,
                const Lookup& lookup) {
  using Candidate = decltype(lookup(groupingID));
  Candidate candidate = equalsIgnoringCase(View(groupingID), kSectionInternal)
                            ? lookup(UTF8String(kSectionInternal))
                            : lookup(issueKey);
  if (!candidate) candidate = lookup(groupingID);
  const bool unknown = !candidate;
  if (unknown || unreviewed) {
    Candidate section = lookup(UTF8String(unreviewed ? kSectionUnreviewed : kSectionInternal));
    if (section) candidate = std::move(section);
  }
  return Filing<Candidate>{std::move(candidate), unknown};
}

// ChooseItem for a change row by its columns as written, before the change
// line takes them over; the salience test ignores case either way.
template <typename Lookup>
auto FileChangeRow(const std::vector<UTF8String>& fields, const Lookup& lookup) {
  const bool unreviewed =
      equalsIgnoringCase(View(ColumnOf(fields, kColumnSalience)), kSalienceUnreviewed);
  return ChooseItem(ColumnOf(fields, kColumnGroupingID), ColumnOf(fields, kColumnIssueKey),
                    unreviewed, lookup);
}

// The rows of a text, one at a time, as the row separator splits it: the
// text between line feeds; the text after the last line feed is a row too,
// and an empty text has none. The separator copies each row into one string,
// made as large as the row before it starts, so that a row of 20 MB costs
// 20 MB once, not the doublings of a growing string.
class RowCursor {
 public:
  explicit RowCursor(std::string_view text);
  // Sets row to the next row, a view into the text; false after the last.
  bool Next(std::string_view& row);

 private:
  Separator separator_ = RowSeparator();
  UTF8String token_;
  const char* next_;
  const char* end_;
};

// Where a row stands in its text.
struct RowPlace {
  std::size_t line = 0;    // the line of the file it begins on, from 1
  std::size_t offset = 0;  // of raw in the text, in bytes
  std::string_view raw;    // the row as written, without its line feed
};

// The loader's reading of a text, row by row: splits it into rows at every
// line feed and each row into its fields (the first kFieldsKept cleaned,
// the rest counted), tells the row's kind, takes the byte-order mark off the
// header's first field and files each change row with
// FileChangeRow(fields.kept, lookup). For each row, in file order, it calls
// one of
//   visitor.Skipped(place, fields)       visitor.Header(place, fields)
//   visitor.ChangesSince(place, fields)  visitor.Change(place, fields, filing)
// with the row's RowFields, whose kept fields the visitor may change (the
// loader lower-cases them for the change line); the loop reuses them for
// the next row.
//
// The rows and fields come from reader.NextRow(row) and
// reader.Split(row, fields), which must give what the loader's tokenizer
// gives (TokenizerRows): the authoring interface reads the same loop with a
// faster reader of its own.
template <typename Reader, typename Visitor, typename Lookup>
void ReadRowsWith(std::string_view text, Reader& reader, const Lookup& lookup, Visitor& visitor) {
  RowKinds kinds;
  RowFields fields;
  RowPlace place;
  std::string_view row;
  while (reader.NextRow(row)) {
    ++place.line;
    place.raw = row;
    place.offset = static_cast<std::size_t>(row.data() - text.data());
    reader.Split(place.raw, fields);
    switch (kinds.Next(fields)) {
      case RowKind::kSkipped:
        visitor.Skipped(place, fields);
        break;
      case RowKind::kHeader:
        zelm::RemoveUTF8BOM_IfPresent(fields.kept.front());
        visitor.Header(place, fields);
        break;
      case RowKind::kChangesSince:
        visitor.ChangesSince(place, fields);
        break;
      case RowKind::kChange:
        visitor.Change(place, fields, FileChangeRow(fields.kept, lookup));
        break;
    }
  }
}

// The rows and fields of a text as the loader's tokenizer splits them.
class TokenizerRows {
 public:
  explicit TokenizerRows(std::string_view text) : rows_(text) {}
  bool NextRow(std::string_view& row) { return rows_.Next(row); }
  void Split(std::string_view row, RowFields& fields) { SplitFields(row, fieldSeparator_, fields); }

 private:
  RowCursor rows_;
  Separator fieldSeparator_ = FieldSeparator();
};

// ReadRowsWith over the loader's tokenizer: how the loader reads a file.
template <typename Visitor, typename Lookup>
void ReadRows(std::string_view text, const Lookup& lookup, Visitor& visitor) {
  TokenizerRows reader(text);
  ReadRowsWith(text, reader, lookup, visitor);
}

}  // namespace zelmwhatsnew::file_format
