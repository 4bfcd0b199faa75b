// The rows of a What's New file as the loader reads them, with the facts the
// lint rules look at: line numbers, row kinds, the change line each change
// row makes and where the loader files it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ChangeRows.h"
#include "FeatureListDetail.h"
#include "FileFormat.h"
#include "lint/Lint.h"

namespace whatsnew::lint {

using zelmwhatsnew::file_format::Column;

using RowKind = zelmwhatsnew::file_format::RowKind;

// Where the loader files a change row, and what becomes of its view-more
// address there.
struct Filing {
  bool filed = false;                // some item takes the change
  std::string itemKey;               // that item
  bool unknownGroupingID = false;    // neither column 3 nor column 2 named an item
  bool groupingIDIsFeature = false;  // column 2 is the key of an item that is no section
  std::string nearKey;               // for an unknown grouping ID: an item key it resembles
  bool duplicateAddress = false;     // the item already had its address...
  bool sameAddress = false;          // ...this very one...
  std::size_t addressLine = 0;       // ...from this line
};

// Where the fields of a line begin, as the field rules of the file format
// split it: a comma ends a field unless a double quote is open.
struct LineLayout {
  std::vector<std::size_t> fieldStarts;  // byte offset of each field in the line
  // Byte offset of the first of two double quotes in a row inside a quoted
  // field, which switch quoting off and on and leave nothing.
  std::optional<std::size_t> doubledQuote;
  std::optional<std::size_t> openQuote;  // the quote still open at the end of the line
};

LineLayout LayOut(std::string_view line);

struct RowFacts {
  std::size_t line = 0;
  std::string_view raw;  // the line as written, without its line feed
  LineLayout layout;
  RowKind kind = RowKind::kSkipped;
  // The fields as the loader cleans them: carriage returns removed, invalid
  // UTF-8 replaced; the header's first field without its byte-order mark.
  std::vector<zelm::UTF8String> fields;
  // A double quote is still open at the end of the row; quoteClosedAt is the
  // later line whose odd quote closes it, 0 when none does.
  bool quoteLeftOpen = false;
  std::size_t quoteClosedAt = 0;
  // This row's odd quote closes the one that an earlier row left open.
  bool closesEarlierQuote = false;
  bool firstQualifying = false;
  std::optional<zelmwhatsnew::FeatureListDetail> change;  // change rows only
  std::optional<Filing> filing;                           // change rows only
  bool itemsFromRegistry = false;                         // the filing used a host's items

  // The column as written (not lower-cased); empty when the row lacks it.
  std::string_view Text(Column column) const;
  // 1-based character column of the line where the column's field begins; 0
  // when the row lacks it.
  std::size_t Where(Column column) const;
  // 1-based character column of the byte at the offset of raw.
  std::size_t CharacterColumn(std::size_t offset) const;
};

// The title of a column as the header row names it, such as "Salience".
std::string_view ColumnTitle(Column column);

// Splits the text into rows at every line feed and classifies them as the
// loader does; change rows get their change line. Line N is row N. The rows
// refer to the text, which must outlive them.
std::vector<RowFacts> ScanRows(std::string_view text);

// The items a file names when no host says which exist: the four sections
// and the column-2 grouping ID of every change row that is no section key in
// any letter case.
ItemKeys KeysNamedByFile(const std::vector<RowFacts>& rows);

// Files every change row, in file order, the way the loader does, and
// follows the view-more address each item keeps.
void FileChanges(std::vector<RowFacts>& rows, const ItemKeys& items, bool fromRegistry);

}  // namespace whatsnew::lint
