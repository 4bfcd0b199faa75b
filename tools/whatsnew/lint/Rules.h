// The lint rules. Each rule is one small check, with its own name, severity
// and line of help; a rule that finds nothing adds no finding. Most rules
// look at one row as the rows stream by; a few look at what the rows told
// of the whole file once they are through (whether it has change rows at
// all, its Changes-Since rows), or at its text (its encoding).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lint/Lint.h"
#include "lint/RowScan.h"

namespace whatsnew::lint {

// A problem as a rule finds it. A row rule's findings are on its row unless
// they name another line.
struct Finding {
  Finding(std::string text, std::size_t where = 0, std::size_t at = 0)
      : message(std::move(text)), column(where), line(at) {}
  std::string message;
  std::size_t column = 0;  // 0 when unknown
  std::size_t line = 0;
};
using Findings = std::vector<Finding>;

// What the rows told of the whole file, gathered as they stream by.
struct FileSummary {
  bool anyChange = false;
  bool anyChangesSince = false;
  std::size_t headerLine = 0;     // 0 without a header
  std::size_t firstTextLine = 0;  // the first row that is not blank; 0 when all are
  // The first skipped row that would qualify if its fields were separated
  // by ";" or tabs, looked for until a change row shows up.
  std::size_t separatorLine = 0;
  std::string_view separatorName;      // "\";\"" or "tabs"
  std::optional<OpenQuote> openQuote;  // a quote that no later row closes
  // Rows before the first change row that would qualify if their fields
  // were separated by ";" or tabs, with that separator's name; reported once
  // a change row shows that the file's separator is the comma.
  std::vector<std::pair<std::size_t, std::string_view>> otherSeparatorRows;
};

struct FileFacts {
  std::string_view text;
  FileSummary summary;
  const HostFacts* host = nullptr;  // with a host only
};

struct Rule {
  std::string_view name;  // such as "unknown-grouping-id"
  Severity severity;
  // What it reports depends on the host (its items, its client values), so
  // it runs for each host of a file; the others run once.
  bool perHost;
  std::string_view help;  // one line for --list-rules
  // What it reports and why that matters to users, in Markdown: the rule's
  // entry in the list of rules that --list-rules --format markdown writes
  // (docs/lint-rules.md).
  std::string_view details;
  void (*checkRow)(const RowFacts& row, Findings& out) = nullptr;
  void (*checkFile)(const FileFacts& file, Findings& out) = nullptr;
  // When it finds a problem, no other rule runs: the text is not what they
  // would read. Such a rule looks at the text alone, before any row.
  bool alone = false;
};

// Every rule, in the order in which the problems of one place on a line are
// reported.
std::span<const Rule> Rules();

// A value from the file for a message: in double quotes, control characters
// written as \xNN, cut after 60 bytes.
std::string Quoted(std::string_view value);

// The fields of the row split at another separator would qualify it.
bool QualifiesWith(std::string_view raw, char separator);

// Whether a header title names a column, by the format's title or one that
// authors use ("Message", "Issue ID"), whatever its place.
bool NamesAColumn(std::string_view title);

// The column that a header title names, if it names one (see NamesAColumn).
std::optional<Column> ColumnNamed(std::string_view title);

// The name of the separator other than the comma (";" or tabs) at which the
// row would qualify, or "".
std::string_view OtherSeparatorOf(std::string_view raw);

}  // namespace whatsnew::lint
