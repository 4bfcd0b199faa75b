#include "publish/MarkdownNotes.h"

#include <algorithm>
#include <array>

namespace whatsnew::publish {
namespace {

constexpr std::string_view kInlineMarks = "\\`*_[]<>&#~|";

constexpr std::array<bool, 256> kIsInlineMark = [] {
  std::array<bool, 256> marks{};
  for (const char c : kInlineMarks) marks[static_cast<unsigned char>(c)] = true;
  return marks;
}();

bool IsInlineMark(char c) { return kIsInlineMark[static_cast<unsigned char>(c)]; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void AppendBlanks(std::string& out, std::string_view blanks) {
  for (const char c : blanks) out += c == ' ' ? "&#32;" : "&#9;";
}

// Escapes what could open a block at the start of a line's text: a list
// item or thematic break (- + *), a setext underline (= -), an ordered list
// item (digits and . or )); the others (# > ` ~ _ *) are escaped wherever
// they stand. Returns the offset after what it appended.
std::size_t AppendBlockStart(std::string& out, std::string_view line) {
  if (!line.empty() && (line[0] == '-' || line[0] == '+' || line[0] == '=')) {
    out += '\\';
    return 0;
  }
  std::size_t digits = 0;
  while (digits < line.size() && IsDigit(line[digits])) ++digits;
  if (digits == 0 || digits == line.size() || (line[digits] != '.' && line[digits] != ')')) {
    return 0;
  }
  out.append(line.substr(0, digits));
  out += '\\';
  return digits;
}

// One line of a text, without line feeds. Blanks at its ends are character
// references: at the start they would indent (an indented code block), at
// the end they would break the line or keep a closing '*' from closing. A
// heading's text holds no blocks.
void AppendLine(std::string& out, std::string_view line, bool inHeading) {
  std::size_t begin = 0;
  while (begin < line.size() && IsBlank(line[begin])) ++begin;
  std::size_t end = line.size();
  while (end > begin && IsBlank(line[end - 1])) --end;
  AppendBlanks(out, line.substr(0, begin));
  std::string_view text = line.substr(begin, end - begin);
  if (!inHeading) text.remove_prefix(AppendBlockStart(out, text));
  while (!text.empty()) {
    const auto stretch = std::find_if(text.begin(), text.end(), IsInlineMark);
    out.append(text.begin(), stretch);
    text.remove_prefix(static_cast<std::size_t>(stretch - text.begin()));
    if (text.empty()) break;
    out += '\\';
    out += text.front();
    text.remove_prefix(1);
  }
  AppendBlanks(out, line.substr(end));
}

// An address as a link destination in angle brackets, which may hold any
// character but a line break: the brackets themselves, backslashes and
// ampersands (which would begin character references) are escaped.
void AppendDestination(std::string& out, std::string_view url) {
  out += '<';
  for (const char c : url) {
    if (c == '<' || c == '>' || c == '\\' || c == '&') out += '\\';
    out += c;
  }
  out += '>';
}

void AppendItem(std::string& out, const Item& item) {
  out += "### ";
  AppendMarkdownText(out, item.name, {}, true);
  if (!item.label.empty()) {
    out += " *";
    AppendMarkdownText(out, item.label, {}, true);
    out += '*';
  }
  out += "\n\n";
  if (!item.description.empty() || item.link) {
    AppendMarkdownText(out, item.description);
    if (item.link) {
      if (!item.description.empty()) out += ' ';
      out += '[';
      AppendMarkdownText(out, item.link->text);
      out += "](";
      AppendDestination(out, item.link->url);
      out += ')';
    }
    out += "\n\n";
  }
  for (const Line& line : item.lines) {
    out += "- ";
    AppendMarkdownText(out, line.text, "  ");
    out += '\n';
  }
  if (!item.lines.empty()) out += '\n';
}

}  // namespace

void AppendMarkdownText(std::string& out, std::string_view text, std::string_view indent,
                        bool inHeading) {
  bool first = true;
  while (true) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    if (!first) {
      if (inHeading) {
        out += ' ';
      } else {
        out += "\\\n";
        out += indent;
      }
    }
    AppendLine(out, text.substr(0, end), inHeading);
    if (end == text.size()) break;
    text.remove_prefix(end + 1);
    first = false;
  }
}

std::string RenderMarkdown(const ReleaseNotes& notes) {
  std::string out = "# ";
  AppendMarkdownText(out, notes.title, {}, true);
  out += "\n\n";
  for (const Release& release : notes.releases) {
    out += "## ";
    AppendMarkdownText(out, release.title, {}, true);
    out += "\n\n";
    for (const Item& item : release.items) AppendItem(out, item);
  }
  return out;
}

}  // namespace whatsnew::publish
