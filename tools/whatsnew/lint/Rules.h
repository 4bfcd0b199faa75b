// The lint rules. Each rule is one small check, with its own name, severity
// and line of help; a rule that finds nothing adds no finding. Most rules
// look at one row; a few look at the whole file (its encoding, whether it
// has change rows at all, its Changes-Since rows).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lint/Lint.h"
#include "lint/Rows.h"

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

// The rows of the file and what lint knows of its host.
struct FileFacts {
  std::string_view text;
  std::vector<RowFacts> rows;
  std::optional<std::string> clientPlatform;  // with a host only
};

struct Rule {
  std::string_view name;  // such as "unknown-grouping-id"
  Severity severity;
  std::string_view help;  // one line for --list-rules
  void (*checkRow)(const RowFacts& row, Findings& out) = nullptr;
  void (*checkFile)(const FileFacts& file, Findings& out) = nullptr;
  // When it finds a problem, no other rule runs: the text is not what they
  // would read.
  bool alone = false;
};

// Every rule, in the order in which the problems of one line are reported.
std::span<const Rule> Rules();

// One or more parts separated by single full stops, each one or more
// decimal digits, as in 25.2.0.17. Stricter than the loader, which reads
// anything, so that what it would read as 0 is reported.
bool ReadsAsVersion(std::string_view text);

// A value from the file for a message: in double quotes, control characters
// written as \xNN, cut after 60 bytes.
std::string Quoted(std::string_view value);

}  // namespace whatsnew::lint
