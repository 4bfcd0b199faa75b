/*
 * Adds findings about the text as a whole, and leaves the findings alone when there is nothing to
 * report. The encoding rule needs only the text, but the rules on missing rows read the summary,
 * which is complete only after every row has been scanned. The override rule instead runs during
 * that scan, once per row.
 */
#include "lint/FileRules.h"

#include "lint/Encoding.h"

namespace whatsnew::lint {

void CheckUtf16(const FileFacts& file, Findings& out) {
  const std::optional<std::string> encoding = Utf16Name(file.text);
  if (!encoding) return;
  out.emplace_back("the file is saved as " + *encoding +
                       ", not as UTF-8, so every row reads as garbage: save it as UTF-8",
                   0, 1);
}

void CheckNoChangeRows(const FileFacts& file, Findings& out) {
  const FileSummary& summary = file.summary;
  if (summary.anyChange) return;
  // The most specific cause comes first: a file separated by semicolons has a first text line too,
  // and would get only the general message if that were tested earlier.
  if (summary.separatorLine != 0) {
    out.emplace_back(std::string("no row has ten comma-separated fields, so no row is a change "
                                 "row; the rows look separated by ") +
                         std::string(summary.separatorName) +
                         ", as spreadsheets export them in some languages: save the "
                         "file with commas as separators",
                     0, summary.separatorLine);
  } else if (summary.headerLine != 0) {
    out.emplace_back(
        "no row after the header row is a change row (ten comma-separated fields and a grouping "
        "ID), so the panel shows no change",
        0, summary.headerLine);
  } else if (summary.firstTextLine == 0) {
    // Rows of nothing but spaces, tabs and carriage returns leave firstTextLine at 0, so a blank
    // file counts as empty too.
    out.emplace_back("the file is empty, so the panel shows no change", 0, 1);
  } else {
    out.emplace_back(
        "no row has ten comma-separated fields and a grouping ID, so no row is a change row", 0,
        summary.firstTextLine);
  }
}

void CheckMissingChangesSince(const FileFacts& file, Findings& out) {
  const FileSummary& summary = file.summary;
  if (!summary.anyChange || summary.anyChangesSince) return;  // no changes: reported above
  out.emplace_back(
      "no Changes-Since row names the version of the panel's heading, so it reads \"Changes "
      "since v\": add a row such as 25.1,Changes-Since below the header",
      0, summary.headerLine != 0 ? summary.headerLine : 1);
}

// The loader keeps the version of the last Changes-Since row.
void CheckChangesSinceOverride(const RowFacts& row, Findings& out) {
  const ChangesSinceRow* earlier = row.previousChangesSince;
  if (row.kind != RowKind::kChangesSince || earlier == nullptr) return;
  const std::string_view version = row.Text(Column::kVersionAdded);
  if (version == earlier->version) return;
  out.emplace_back("this Changes-Since row replaces the version " + Quoted(earlier->version) +
                       " of line " + std::to_string(earlier->line) +
                       ", so the heading reads \"Changes since v" + std::string(version) + "\"",
                   row.Where(Column::kVersionAdded));
}

}  // namespace whatsnew::lint
