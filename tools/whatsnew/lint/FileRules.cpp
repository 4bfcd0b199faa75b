#include "lint/FileRules.h"

#include <algorithm>

#include "Platform.h"
#include "Text.h"
#include "lint/Encoding.h"

namespace whatsnew::lint {
namespace {

namespace ff = zelmwhatsnew::file_format;
using zelmwhatsnew::equalsIgnoringCase;

bool HasChangeRow(const FileFacts& file) {
  return std::any_of(file.rows.begin(), file.rows.end(),
                     [](const RowFacts& row) { return row.kind == RowKind::kChange; });
}

const RowFacts* HeaderRow(const FileFacts& file) {
  const auto header = std::find_if(file.rows.begin(), file.rows.end(),
                                   [](const RowFacts& row) { return row.firstQualifying; });
  return header == file.rows.end() ? nullptr : &*header;
}

// The fields of the line split at the separator, quotes and carriage
// returns left in; enough to tell how a row was meant.
std::vector<std::string_view> SplitAt(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  bool quoting = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || (line[i] == separator && !quoting)) {
      fields.push_back(line.substr(start, i - start));
      start = i + 1;
    } else if (line[i] == '"') {
      quoting = !quoting;
    }
  }
  return fields;
}

// The row would qualify if its fields were separated by the separator.
bool QualifiesWith(const RowFacts& row, char separator) {
  std::string_view line = row.raw;
  if (line.ends_with('\r')) line.remove_suffix(1);
  const std::vector<std::string_view> fields = SplitAt(line, separator);
  if (fields.size() < 2) return false;
  return (fields.size() == ff::kColumnCount && !fields[1].empty()) ||
         equalsIgnoringCase(fields[1], ff::kChangesSinceKeyword);
}

bool IsBlankLine(const RowFacts& row) {
  return row.raw.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::string PlatformRowName(std::string_view platform) {
  return equalsIgnoringCase(platform, "Win") ? "Win" : "Mac";
}

}  // namespace

void CheckUtf16(const FileFacts& file, Findings& out) {
  const std::optional<std::string> encoding = Utf16Name(file.text);
  if (!encoding) return;
  out.emplace_back("the file is saved as " + *encoding +
                       ", not as UTF-8, so every row reads as garbage: save it as UTF-8",
                   0, 1);
}

void CheckNoChangeRows(const FileFacts& file, Findings& out) {
  if (HasChangeRow(file)) return;
  for (const RowFacts& row : file.rows) {
    if (row.kind != RowKind::kSkipped) continue;
    for (const auto& [separator, name] : {std::pair{';', "\";\""}, std::pair{'\t', "tabs"}}) {
      if (!QualifiesWith(row, separator)) continue;
      out.emplace_back(std::string("no row has ten comma-separated fields, so no row is a change "
                                   "row; the rows look separated by ") +
                           name +
                           ", as spreadsheets export them in some languages: save the "
                           "file with commas as separators",
                       0, row.line);
      return;
    }
  }
  if (const RowFacts* header = HeaderRow(file)) {
    out.emplace_back(
        "no row after the header row is a change row (ten comma-separated fields and a grouping "
        "ID), so the panel shows no change",
        0, header->line);
    return;
  }
  const auto text = std::find_if_not(file.rows.begin(), file.rows.end(), IsBlankLine);
  if (text == file.rows.end()) {
    out.emplace_back("the file is empty, so the panel shows no change", 0, 1);
  } else {
    out.emplace_back(
        "no row has ten comma-separated fields and a grouping ID, so no row is a change row", 0,
        text->line);
  }
}

void CheckMissingChangesSince(const FileFacts& file, Findings& out) {
  if (!HasChangeRow(file)) return;  // reported as a file without changes
  const bool named = std::any_of(file.rows.begin(), file.rows.end(), [](const RowFacts& row) {
    return row.kind == RowKind::kChangesSince;
  });
  if (named) return;
  const RowFacts* header = HeaderRow(file);
  out.emplace_back(
      "no Changes-Since row names the version of the panel's heading, so it reads \"Changes "
      "since v\": add a row such as 25.1,Changes-Since below the header",
      0, header != nullptr ? header->line : 1);
}

// The loader keeps the version of the last Changes-Since row.
void CheckChangesSinceOverride(const FileFacts& file, Findings& out) {
  const RowFacts* earlier = nullptr;
  for (const RowFacts& row : file.rows) {
    if (row.kind != RowKind::kChangesSince) continue;
    const std::string_view version = row.Text(ff::kColumnVersionAdded);
    if (earlier != nullptr && version != earlier->Text(ff::kColumnVersionAdded)) {
      out.emplace_back("this Changes-Since row replaces the version " +
                           Quoted(earlier->Text(ff::kColumnVersionAdded)) + " of line " +
                           std::to_string(earlier->line) + ", so the heading reads \"Changes " +
                           "since v" + std::string(version) + "\"",
                       row.Where(ff::kColumnVersionAdded), row.line);
    }
    earlier = &row;
  }
}

// On a platform the format does not name, the platform filter keeps neither
// Win nor Mac rows.
void CheckHostPlatform(const FileFacts& file, Findings& out) {
  if (!file.clientPlatform || zelmwhatsnew::PlatformOfClient(*file.clientPlatform) !=
                                  zelmwhatsnew::RunningPlatform::kUnnamed) {
    return;
  }
  for (const RowFacts& row : file.rows) {
    if (row.kind != RowKind::kChange || row.Text(ff::kColumnRelevantPlatform).empty() ||
        row.change->HasMalformedPlatform()) {
      continue;
    }
    out.emplace_back("the host's client platform " + Quoted(*file.clientPlatform) +
                         " is neither Windows nor Mac, so the platform filter hides this " +
                         PlatformRowName(row.Text(ff::kColumnRelevantPlatform)) + " row there",
                     row.Where(ff::kColumnRelevantPlatform), row.line);
  }
}

}  // namespace whatsnew::lint
