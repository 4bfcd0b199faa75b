/*
 * Works on a text at three levels: whole bytes made UTF-8, lines kept with their own ends, and
 * fields cut at a separator. The functions share no state, and only Windows1252ToUtf8 changes its
 * argument. WithCommas cuts a line with FieldSpans and hands each raw piece and its FieldValue to
 * CommaField, which runs FieldSpans again, at commas, to see whether the piece still reads as one
 * field. LineDiff pairs lines by index, so inserted or removed lines would make everything after
 * them differ.
 */
#include "lint/Rewrite.h"

#include <utf8.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "lint/Encoding.h"

namespace whatsnew::lint {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr std::size_t kContext = 3;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One line of a diff: its mark, then the line made safe to show.
void AppendShown(char mark, const Line& line, std::string& out) {
  out += mark;
  const std::string_view text = line.text;
  // Alternates between a stretch of valid UTF-8 and the one byte that ends it, then searches again
  // from the next byte: 41 E9 42 is shown as A\xE9B.
  for (auto at = text.begin(); at != text.end();) {
    const auto invalid = utf8::find_invalid(at, text.end());
    for (; at != invalid; ++at) {
      const auto byte = static_cast<unsigned char>(*at);
      // A carriage return found here is not part of the line end, which is held in line.end, so it
      // is escaped as \x0D.
      if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        out += escaped;
      } else {
        out += *at;
      }
    }
    if (at == text.end()) break;
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(*at));
    out += escaped;
    ++at;
  }
  if (line.end.empty()) {
    out += "\n\\ No newline at end of file\n";
  } else {
    out += line.end;
  }
}

// "START,COUNT" of a hunk, COUNT left out when it is 1, as diff writes it.
std::string Range(std::size_t first, std::size_t count) {
  // first counts from 0 and the output from 1: (4, 7) gives "5,7" and (0, 1) gives "1".
  std::string out = std::to_string(count == 0 ? first : first + 1);
  if (count != 1) out += "," + std::to_string(count);
  return out;
}

}  // namespace

std::optional<std::string> Utf16ToUtf8(std::string_view text) {
  const std::optional<std::string> name = Utf16Name(text);
  if (!name) return std::nullopt;
  const bool littleEndian = name->starts_with("UTF-16LE");
  const bool marked = text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
  std::string out;
  out.reserve(text.size() / 2 + kUtf8ByteOrderMark.size());
  if (marked) {
    out += kUtf8ByteOrderMark;
    text.remove_prefix(2);
  }
  auto unitAt = [&text, littleEndian](std::size_t i) {
    const auto first = static_cast<unsigned char>(text[2 * i]);
    const auto second = static_cast<unsigned char>(text[2 * i + 1]);
    return static_cast<char32_t>(littleEndian ? first | (second << 8) : (first << 8) | second);
  };
  const std::size_t units = text.size() / 2;
  auto sink = std::back_inserter(out);
  for (std::size_t i = 0; i < units; ++i) {
    char32_t code = unitAt(i);
    if (IsHighSurrogate(code) && i + 1 < units && IsLowSurrogate(unitAt(i + 1))) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the low half is then stepped
      // over.
      code = 0x10000 + ((code - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(code) || IsLowSurrogate(code)) {
      // utf8::append throws on a surrogate code point, so a lone one must be replaced first.
      code = kReplacementCharacter;
    }
    sink = utf8::append(code, sink);
  }
  if (text.size() % 2 != 0) utf8::append(kReplacementCharacter, sink);
  return out;
}

std::size_t Windows1252ToUtf8(std::string& text) {
  if (utf8::find_invalid(text.begin(), text.end()) == text.end()) return 0;
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t replaced = 0;
  for (auto at = text.cbegin(); at != text.cend();) {
    // For a broken sequence this stops at its first byte, and the search resumes one byte later.
    // E2 82 before a space is thus replaced as two characters, and counts as two.
    const auto invalid = utf8::find_invalid(at, text.cend());
    out.append(at, invalid);
    if (invalid == text.cend()) break;
    const std::string meant = Windows1252Character(static_cast<unsigned char>(*invalid));
    // An undefined byte is kept and not counted, so the result may still not be valid UTF-8.
    if (meant.empty()) {
      out += *invalid;
    } else {
      out += meant;
      ++replaced;
    }
    at = invalid + 1;
  }
  text = std::move(out);
  return replaced;
}

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    if (feed == std::string_view::npos) {
      lines.push_back({std::string(text), ""});
      break;
    }
    // Just one carriage return belongs to the end: "a\r\r\n" becomes the text "a\r" and the end
    // "\r\n".
    const bool carriage = feed > 0 && text[feed - 1] == '\r';
    const std::size_t length = carriage ? feed - 1 : feed;
    lines.push_back({std::string(text.substr(0, length)), carriage ? "\r\n" : "\n"});
    text.remove_prefix(feed + 1);
  }
  return lines;
}

std::string JoinLines(const std::vector<Line>& lines) {
  std::size_t size = 0;
  for (const Line& line : lines) size += line.text.size() + line.end.size();
  std::string out;
  out.reserve(size);
  for (const Line& line : lines) {
    out += line.text;
    out += line.end;
  }
  return out;
}

// At commas, a,"b,c", gives [0,1), [2,7) and [8,8): a separator at the end leaves an empty last
// field. A doubled quote switches quoting twice and so changes nothing, while an unclosed one
// takes in the rest of the line.
std::vector<FieldSpan> FieldSpans(std::string_view line, char separator) {
  std::vector<FieldSpan> spans;
  if (line.empty()) return spans;
  bool quoting = false;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      quoting = !quoting;
    } else if (line[i] == separator && !quoting) {
      spans.push_back({begin, i});
      begin = i + 1;
    }
  }
  spans.push_back({begin, line.size()});
  return spans;
}

std::string FieldValue(std::string_view raw) {
  std::string value;
  value.reserve(raw.size());
  for (const char c : raw) {
    if (c != '"' && c != '\r') value += c;
  }
  return value;
}

std::string CommaField(std::string_view raw, std::string_view value) {
  // One span means that every comma in raw already stands between quotes. So "a,b" with its quotes
  // stays as it is, while a bare a,b gets quotes.
  if (raw.find(',') == std::string_view::npos || FieldSpans(raw, ',').size() == 1) {
    return std::string(raw);
  }
  return "\"" + std::string(value) + "\"";
}

std::string WithCommas(std::string_view line, char separator) {
  std::string out;
  out.reserve(line.size() + 8);
  bool first = true;
  for (const FieldSpan& span : FieldSpans(line, separator)) {
    if (!first) out += ',';
    first = false;
    const std::string_view raw = line.substr(span.begin, span.end - span.begin);
    out += CommaField(raw, FieldValue(raw));
  }
  return out;
}

std::string LineDiff(const std::vector<Line>& before, const std::vector<Line>& after,
                     std::string_view oldLabel, std::string_view newLabel) {
  const std::size_t count = std::min(before.size(), after.size());
  auto differs = [&](std::size_t i) {
    return before[i].text != after[i].text || before[i].end != after[i].end;
  };
  std::string out;
  std::size_t i = 0;
  while (i < count) {
    if (!differs(i)) {
      ++i;
      continue;
    }
    // A hunk: from the context before the first changed line to the context
    // after the last changed line that no more than twice the context
    // separates from the next.
    const std::size_t start = i >= kContext ? i - kContext : 0;
    std::size_t last = i;
    // The limit moves along with last. Changes at indexes 10 and 16 share a hunk; changes at 10
    // and 17 make two, the first [7, 14) and the second starting at 14, so they touch but repeat
    // no line.
    for (std::size_t j = i + 1; j < count && j <= last + 2 * kContext; ++j) {
      if (differs(j)) last = j;
    }
    const std::size_t end = std::min(count, last + kContext + 1);
    if (out.empty()) {
      out += "--- " + std::string(oldLabel) + "\n+++ " + std::string(newLabel) + "\n";
    }
    // Both sides have the same range because lines are paired by index.
    out += "@@ -" + Range(start, end - start) + " +" + Range(start, end - start) + " @@\n";
    for (std::size_t k = start; k < end;) {
      if (!differs(k)) {
        AppendShown(' ', before[k], out);
        ++k;
        continue;
      }
      std::size_t runEnd = k;
      while (runEnd < end && differs(runEnd)) ++runEnd;
      // Adjacent changed lines form one run, with its old lines before its new ones. A line whose
      // end alone changed is shown on both sides.
      for (std::size_t m = k; m < runEnd; ++m) AppendShown('-', before[m], out);
      for (std::size_t m = k; m < runEnd; ++m) AppendShown('+', after[m], out);
      k = runEnd;
    }
    // The lines after the last change were already compared in the search above, so skipping to
    // end misses no change.
    i = end;
  }
  return out;
}

}  // namespace whatsnew::lint
