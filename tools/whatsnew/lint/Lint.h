// whatsnew lint: the problems of a What's New file that its author can fix.
// Each problem is found by one small named rule (Rules.h) and carries the
// file's own line number and, where the rule knows it, the column.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace whatsnew::lint {

// How bad a problem is, as compilers grade theirs: an error shows users
// something wrong or nothing at all, a warning is probably a mistake, a note
// is worth knowing.
enum class Severity { kError, kWarning, kNote };

// "error", "warning" or "note".
std::string_view SeverityName(Severity severity);

struct Problem {
  std::size_t line = 0;    // 1-based; row N of the file is line N
  std::size_t column = 0;  // 1-based, in characters of the line; 0 when unknown
  std::string rule;        // the rule's name, such as "unknown-grouping-id"
  Severity severity = Severity::kWarning;
  std::string message;
};

// The keys of the items of a host's list (its beta features and the four
// sections), exact bytes, as the loader files change rows by them.
using ItemKeys = std::unordered_set<std::string>;

// What lint knows of the host. Without items, the file is trusted to name
// its features: every grouping ID of a change row that is no section key in
// any letter case is taken as a feature's key, and unknown grouping IDs are
// not reported (mis-cased section keys still are).
struct HostFacts {
  std::optional<ItemKeys> items;
  std::optional<std::string> clientPlatform;  // the name the host reports, such as "macOS"
};

// Every problem of the text, ordered by line and, on one line, by the order
// of the rule table, leaving out the rules named in `disabled`. With items,
// change rows are filed as the loader files them and grouping IDs that name
// no item are reported.
std::vector<Problem> LintText(std::string_view text, const HostFacts& host,
                              const std::unordered_set<std::string>& disabled = {});

}  // namespace whatsnew::lint
