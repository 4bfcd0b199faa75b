// The lint rules. Each rule is one small check of one row, with its own
// name; a rule that finds nothing adds no message.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lint/Rows.h"

namespace whatsnew::lint {

using Messages = std::vector<std::string>;

struct Rule {
  std::string_view name;  // such as "unknown-grouping-id"
  void (*check)(const RowFacts& row, Messages& out);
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
