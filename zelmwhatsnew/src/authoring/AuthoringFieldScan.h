// The authoring interface's own reading of rows and fields: the same rows and
// fields as the loader's tokenizer (file/Tokenizer.h) gives, found a run of
// bytes at a time instead of a byte at a time. A tool reads a text once more
// after the loader has read it, so this second reading is the part of its
// time the tool can make cheaper; what it yields must stay the loader's.
#pragma once

#include <cstddef>
#include <string_view>

#include "file/Parser.h"

namespace zelmwhatsnew::authoring {

// The rows of a text as file_format::RowCursor gives them: the text between
// line feeds, the text after the last line feed a row too (empty when the
// text ends with one), and no row at all in an empty text.
class RowSpans {
 public:
  explicit RowSpans(std::string_view text);
  // Sets row to the next row, a view into the text; false after the last.
  bool Next(std::string_view& row);

 private:
  const char* next_;
  const char* end_;
  bool more_;
};

// Sets fields as file_format::SplitFields(row, FieldSeparator(separator),
// fields, keep) does: the first keep fields cleaned, the count of all, and
// whether those past the kept ones are blank. A double quote switches
// quoting on and off and is never part of a field; a separator between
// quotes is part of its field; an empty row has no fields.
void ScanFields(std::string_view row, char separator, file_format::RowFields& fields,
                std::size_t keep = kFieldsKept);

}  // namespace zelmwhatsnew::authoring
