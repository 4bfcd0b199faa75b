// Change rows of a What's New text as the loader reads them: the cleaned
// fields, the change line a row makes, and the item it is filed under.
// Shared by the loader and by the tools that explain a file to its authors.
#pragma once

#include <utility>
#include <vector>

#include "FeatureListDetail.h"
#include "FileFormat.h"
#include "Sections.h"
#include "Text.h"

namespace zelmwhatsnew::file_format {

// Sets cleaned to the field as the loader stores it: through UTF-16 and
// back, so that invalid UTF-8 becomes U+FFFD, with every carriage return and
// line feed removed.
void CleanField(const UTF8String& raw, UTF8String& cleaned);

// Replaces fields with the cleaned fields of the row.
void SplitFields(const UTF8String& row, std::vector<UTF8String>& fields);

// The column, counted from 0; empty when the row does not have it.
const UTF8String& ColumnOf(const std::vector<UTF8String>& fields, std::size_t column);

// What a row of the file is to the loader.
enum class RowKind { kSkipped, kHeader, kChangesSince, kChange };

// Tells the kind of each row of a file in turn, from its cleaned fields: a
// row qualifies when it has the ten columns and a grouping ID, or when its
// grouping ID is "Changes-Since" (any case). The first qualifying row is the
// header, later ones are Changes-Since rows or change rows, and a row that
// does not qualify is skipped.
class RowKinds {
 public:
  RowKind Next(const std::vector<UTF8String>& fields) {
    const std::string_view groupingID = View(ColumnOf(fields, kColumnGroupingID));
    const bool changesSince = equalsIgnoringCase(groupingID, kChangesSinceKeyword);
    const bool qualifies = (fields.size() == kColumnCount && !groupingID.empty()) || changesSince;
    if (!qualifies) return RowKind::kSkipped;
    if (++qualifying_ == 1) return RowKind::kHeader;
    return changesSince ? RowKind::kChangesSince : RowKind::kChange;
  }

 private:
  std::size_t qualifying_ = 0;
};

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

}  // namespace zelmwhatsnew::file_format
