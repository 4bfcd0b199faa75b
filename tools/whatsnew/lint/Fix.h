// lint --fix: the mechanical repairs of what lint reports, each made where
// the rule that reports it finds its problem, and only where the repair is
// certain: the file saved as UTF-16 or Windows-1252 made UTF-8, rows
// separated by ";" or tabs separated by commas, a column that a spreadsheet
// deleted put back empty and one it added (that no row fills) dropped, where
// the header's titles say which, section keys, saliences and platforms
// spelled as the file format spells them, the doubled double quotes of
// spreadsheets made typographic quotes, blanks around versions, keys and
// addresses removed, and, when asked, http:// addresses made https://.
//
// A repair changes only what the loader misreads: a row it brings back is
// read as its author meant it, every other row stays as it was, and so does
// what users see of it. A repaired row is new content, so users who saw the
// row as it was before are shown it as new.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "lint/Lint.h"

namespace whatsnew::lint {

struct FixOptions {
  // View-more addresses that begin with http:// get https://: the same
  // address on most sites, but not on every one, so only when asked.
  bool httpLinks = false;
};

struct FixResult {
  std::string text;  // the repaired file; the input itself when nothing was repaired
  // The input's encoding when it was no UTF-8 ("UTF-16LE with a byte-order
  // mark", "Windows-1252"), else empty.
  std::string convertedFrom;
  std::size_t linesChanged = 0;
  // The input as UTF-8 where it was UTF-16, else the input: what --diff
  // compares the repair with, line by line.
  std::string before;
};

// The rules whose problems --fix repairs (where the repair is certain).
std::span<const std::string_view> FixableRules();

// Repairs the file's bytes. The problems are found as LintForHosts finds
// them for the hosts, leaving out the disabled rules, whose problems are
// left as they are; a problem that only some of the hosts have is left too,
// since its repair would be a fault for the others.
FixResult FixText(std::string_view bytes, std::span<const HostFacts> hosts,
                  const std::unordered_set<std::string>& disabled, const FixOptions& options);

// The unified diff from the input to the repair (see LineDiff), the input
// labelled `path` and the repair `path (fixed)`; empty when nothing changes.
std::string FixDiff(const FixResult& fix, std::string_view path);

}  // namespace whatsnew::lint
