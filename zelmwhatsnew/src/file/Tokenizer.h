// The What's New file as a format: how it splits into rows and fields, and
// its keywords. The columns and keywords are those of the public
// authoring/FileFormat.h; this header adds the loader's inline tokenizer.
#pragma once

#include <boost/tokenizer.hpp>
#include <string_view>

#include "zelmwhatsnew/Types.h"
#include "zelmwhatsnew/authoring/FileFormat.h"

namespace zelmwhatsnew::file_format {

using Separator = boost::escaped_list_separator<char, std::char_traits<char>>;
using Tokenizer = boost::tokenizer<Separator, UTF8String::const_iterator, UTF8String>;
// The same over a text in place.
using ViewTokenizer = boost::tokenizer<Separator, const char*, UTF8String>;

// Rows end at every line feed, also between double quotes.
inline Separator RowSeparator() { return Separator("", "\n", ""); }
// Fields are separated by commas (or the given separator); a double quote
// switches quoting on and off and is never part of a field; there is no
// escape character.
inline Separator FieldSeparator(char separator = ',') {
  return Separator("", std::string(1, separator), "\"");
}

using authoring::kChangesSinceKeyword;
using authoring::kColumnCount;
using authoring::kRequestRatingKeyword;
using authoring::kSalienceDetail;
using authoring::kSalienceHeadline;
using authoring::kSalienceHideBetaFeature;
using authoring::kSalienceHideFromExternal;
using authoring::kSalienceKeywords;
using authoring::kSalienceRatingHidesDescription;
using authoring::kSalienceUnhideBetaFeature;
using authoring::kSalienceUnreviewed;

// Columns of a change row, counted from 0, as plain indexes of the fields.
enum Column : std::size_t {
  kColumnVersionAdded = static_cast<std::size_t>(authoring::Column::kVersionAdded),
  kColumnGroupingID = static_cast<std::size_t>(authoring::Column::kGroupingID),
  kColumnIssueKey = static_cast<std::size_t>(authoring::Column::kIssueKey),
  kColumnSalience = static_cast<std::size_t>(authoring::Column::kSalience),
  kColumnRequestFeedback = static_cast<std::size_t>(authoring::Column::kRequestFeedback),
  kColumnRelevantFirstVersion = static_cast<std::size_t>(authoring::Column::kRelevantFirstVersion),
  kColumnRelevantPlatform = static_cast<std::size_t>(authoring::Column::kRelevantPlatform),
  kColumnViewMoreURL = static_cast<std::size_t>(authoring::Column::kViewMoreURL),
  kColumnSHANum = static_cast<std::size_t>(authoring::Column::kSHANum),
  kColumnDescription = static_cast<std::size_t>(authoring::Column::kDescription),
};

// The public table lists the columns in file order, one entry each.
constexpr bool ColumnsInFileOrder() {
  for (std::size_t i = 0; i < kColumnCount; ++i) {
    if (static_cast<std::size_t>(authoring::kColumns[i].column) != i) return false;
  }
  return static_cast<std::size_t>(authoring::Column::kDescription) + 1 == kColumnCount;
}
static_assert(ColumnsInFileOrder());

}  // namespace zelmwhatsnew::file_format
