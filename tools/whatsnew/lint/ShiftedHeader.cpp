#include "lint/ShiftedHeader.h"

#include <algorithm>
#include <string>

namespace whatsnew::lint {
namespace {

namespace au = zelmwhatsnew::authoring;

// Titles of a header rather than values that name a column by chance.
constexpr std::size_t kHeaderLike = 5;

std::string_view TextOf(const zelm::UTF8String& field) { return {field.data(), field.size()}; }

// How many of the fields name the column they would stand for if the field
// at `skipped` were left out (extra) or a column were put in at `skipped`.
std::size_t Matches(std::span<const zelm::UTF8String> fields, std::size_t skipped, bool extra) {
  std::size_t matches = 0;
  for (std::size_t field = 0; field < fields.size(); ++field) {
    if (extra && field == skipped) continue;
    const std::size_t place = field < skipped ? field : extra ? field - 1 : field + 1;
    if (ColumnNamed(TextOf(fields[field])) == static_cast<Column>(place)) ++matches;
  }
  return matches;
}

// Where the field or the missing column stands: between the titles of its
// neighbours in the header, the fields before and after (either out of
// range, as npos is, when there is none).
std::string Between(std::span<const zelm::UTF8String> fields, std::size_t before,
                    std::size_t after) {
  if (after >= fields.size()) return "after " + Quoted(TextOf(fields[before]));
  if (before >= fields.size()) return "before " + Quoted(TextOf(fields[after]));
  return "between " + Quoted(TextOf(fields[before])) + " and " + Quoted(TextOf(fields[after]));
}

}  // namespace

bool LooksShifted(std::span<const zelm::UTF8String> fields) {
  if (fields.size() != au::kColumnCount - 1 && fields.size() != au::kColumnCount + 1) return false;
  return static_cast<std::size_t>(
             std::count_if(fields.begin(), fields.end(), [](const zelm::UTF8String& field) {
               return NamesAColumn(TextOf(field));
             })) >= kHeaderLike;
}

ShiftedPlace PlaceOfShift(std::span<const zelm::UTF8String> fields) {
  const bool extra = fields.size() > au::kColumnCount;
  std::size_t best = 0, bestMatches = 0;
  bool bestNamesNone = false;
  const std::size_t places = extra ? fields.size() : au::kColumnCount;
  for (std::size_t place = 0; place < places; ++place) {
    const std::size_t matches = Matches(fields, place, extra);
    const bool namesNone = extra && !NamesAColumn(TextOf(fields[place]));
    if (place == 0 || matches > bestMatches ||
        (matches == bestMatches && (namesNone || !bestNamesNone))) {
      best = place;
      bestMatches = matches;
      bestNamesNone = namesNone;
    }
  }
  return {best, bestMatches == (extra ? fields.size() - 1 : fields.size())};
}

void CheckShiftedHeader(const RowFacts& row, Findings& out) {
  if (!row.shiftedHeader) return;
  const std::span<const zelm::UTF8String> fields = row.fields;
  const bool extra = fields.size() > au::kColumnCount;
  const std::size_t best = PlaceOfShift(fields).place;
  const std::string count = std::to_string(fields.size());
  std::string message =
      "the header row has " + count + " fields, not " + std::to_string(au::kColumnCount) + ": ";
  std::size_t column = 0;
  if (extra) {
    message += "its field " + std::to_string(best + 1) + " " + Quoted(TextOf(fields[best])) + ", " +
               Between(fields, best - 1, best + 1) +
               ", is a column the file format does not have, as when a spreadsheet adds a "
               "notes column";
    if (best < row.layout.fieldStarts.size()) {
      column = row.CharacterColumn(row.layout.fieldStarts[best]);
    }
  } else {
    message += "the column " + Quoted(ColumnTitle(static_cast<Column>(best))) + " (column " +
               std::to_string(best + 1) + " of the file format) is missing " +
               Between(fields, best - 1, best) + ", as when a spreadsheet deletes an empty column";
    if (best < fields.size() && best < row.layout.fieldStarts.size())
      column = row.CharacterColumn(row.layout.fieldStarts[best]);
  }
  message += "; the loader skips this row and every row of " + count +
             " fields, and takes the next row that counts as the header: " +
             (extra ? "delete the column from every row"
                    : "put the column back in every row, empty where it has no value");
  out.emplace_back(std::move(message), column);
}

}  // namespace whatsnew::lint
