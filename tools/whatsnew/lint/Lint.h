// whatsnew lint: the problems of a What's New file that its author can fix.
// Each problem is found by one small named rule (Rules.h) and carries the
// file's own line number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace whatsnew::lint {

struct Problem {
  std::size_t line = 0;  // 1-based; row N of the file is line N
  std::string rule;      // the rule's name, such as "unknown-grouping-id"
  std::string message;
};

// The keys of the items a host's list holds (its beta features and the four
// sections), exact bytes, as the loader files change rows by them.
using ItemKeys = std::unordered_set<std::string>;

// Every problem of the text, ordered by line and, on one line, by the order
// of the rule table. With items, change rows are filed as the loader files
// them and grouping IDs that name no item are reported. Without them the
// file is trusted to name its features: every grouping ID of a change row
// that is no section key in any letter case is taken as a feature's key,
// and unknown grouping IDs are not reported (mis-cased section keys still
// are).
std::vector<Problem> LintText(std::string_view text, const std::optional<ItemKeys>& items);

}  // namespace whatsnew::lint
