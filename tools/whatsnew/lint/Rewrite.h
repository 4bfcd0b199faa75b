// The text-level tools of lint --fix: a text made UTF-8, its lines with
// their own line ends, the fields of a line at a separator with the bytes
// each stands on, and the unified diff of two versions of a text line by
// line. Every repair of --fix rewrites lines in place, so a text and its
// repair always have the same number of lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace whatsnew::lint {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The UTF-8 form of a text that Utf16Name takes for UTF-16, its byte-order
// mark (if any) made the UTF-8 one, so that the file keeps the choice;
// nullopt for any other text. A unit that is no part of a well-formed
// UTF-16 sequence (an unpaired surrogate, an odd last byte) becomes U+FFFD,
// as the loader shows it.
std::optional<std::string> Utf16ToUtf8(std::string_view text);

// Replaces each byte of the text that is no part of a well-formed UTF-8
// sequence by what it means in Windows-1252 (Encoding.h); the five bytes it
// leaves undefined stay as they are. How many bytes were replaced.
std::size_t Windows1252ToUtf8(std::string& text);

// A line of a text and the line end that follows it: "\n", "\r\n", or ""
// for the text after the last line feed. The line never holds a line feed.
struct Line {
  std::string text;
  std::string end;
};

// The lines of a text; the text after the last line feed is a line only
// when it is not empty. JoinLines gives the text back byte for byte.
std::vector<Line> SplitLines(std::string_view text);
std::string JoinLines(const std::vector<Line>& lines);

// Where a field stands on its line: [begin, end) in bytes, its quotes
// included.
struct FieldSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The fields of a line as the loader splits it at the separator: a double
// quote switches quoting on and off, and a separator between quotes belongs
// to the field. An empty line has no fields.
std::vector<FieldSpan> FieldSpans(std::string_view line, char separator);

// The value of a field as the loader stores it, from its bytes on the line:
// without its double quotes and carriage returns.
std::string FieldValue(std::string_view raw);

// The bytes that stand for the value between commas: `raw` itself when it
// already reads as this one field at commas, else the value in double
// quotes (a value never holds a double quote, so quoting always works).
std::string CommaField(std::string_view raw, std::string_view value);

// The fields of the line split at the separator, written again separated
// by commas, each quoted where a comma in it calls for quotes.
std::string WithCommas(std::string_view line, char separator);

// A unified diff of two versions of a text of the same number of lines,
// line N of one against line N of the other, with three lines of context,
// under "--- " oldLabel and "+++ " newLabel; empty when no line differs.
// Lines are shown as UTF-8 with their own line ends; a byte that is not
// UTF-8 and a control character other than tab and the carriage return of
// a line end are written as \xNN, so that no byte of a file acts on the
// terminal.
std::string LineDiff(const std::vector<Line>& before, const std::vector<Line>& after,
                     std::string_view oldLabel, std::string_view newLabel);

}  // namespace whatsnew::lint
