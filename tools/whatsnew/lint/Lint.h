// whatsnew lint: the problems of a What's New file that its author can fix.
// Each problem is found by one small named rule (Rules.h) and carries the
// file's own line number and, where the rule knows it, the column.
//
// Lint reads the file as the library does: it loads the list of each host
// and reads the rows with the loader's own row loop (the authoring
// interface), so every filing and review mark it reports is the library's.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "zelmwhatsnew/Types.h"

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
  std::string_view rule;   // the rule's name, such as "unknown-grouping-id"
  Severity severity = Severity::kWarning;
  std::string message;
  // Linted for several hosts: the names of the hosts that have this
  // problem, when not all of them do; empty otherwise.
  std::vector<std::string> hosts;
};

// The keys of the items of a host's list (its beta features and the four
// sections), exact bytes, as the loader files change rows by them.
using ItemKeys = std::unordered_set<std::string>;

// What lint knows of one host. Without items, the file is trusted to name
// its features: every grouping ID of a change row that is no section key in
// any letter case is taken as a feature's key, and unknown grouping IDs are
// not reported (mis-cased section keys still are).
// A link setting of a host and the path the library puts after it in the
// addresses it makes ("/browse/ZELM-1" after the issue base, "" after the
// privacy page).
struct LinkSetting {
  std::string name;  // such as "issueLinkBase"
  std::string value;
  std::string_view path;
};

struct HostFacts {
  HostFacts() = default;
  HostFacts(std::optional<ItemKeys> itemKeys, std::optional<std::string> platform,
            std::optional<std::string> version = std::nullopt, std::string hostName = {})
      : items(std::move(itemKeys)),
        clientPlatform(std::move(platform)),
        clientVersion(std::move(version)),
        name(std::move(hostName)) {}

  std::optional<ItemKeys> items;
  std::optional<std::string> clientPlatform;  // the name the host reports, such as "macOS"
  // The full client version the library compares with, such as 25.2.0.45
  // (GetFullClientVersionString).
  std::optional<std::string> clientVersion;
  // How reports name the host when a file is linted for several.
  std::string name;
  // The features whose items the host shows its users (their feature on or
  // available, not hidden by default); unknown without a profile.
  std::optional<ItemKeys> shownFeatures;
  // The link settings its profile gives; the library's defaults are left out.
  std::vector<LinkSetting> linkSettings;
};

// Takes the problems of a text one at a time, in the order they are
// reported: by line; on one line, those that concern the whole line or the
// whole file first, then by the column they concern, left to right; on one
// column, in the order of the rule table.
class ProblemSink {
 public:
  virtual ~ProblemSink() = default;
  virtual void Take(Problem&& problem) = 0;
};

// Every problem of the text, in the order above, leaving out the rules named
// in `disabled`. The text is loaded as a list whose registry holds the
// host's features (the platform's registry of beta features is restored
// afterwards); its change rows are filed by the loader and its review marks
// are the list's.
std::vector<Problem> LintText(std::string_view text, const HostFacts& host,
                              const std::unordered_set<std::string>& disabled = {});

// The same for several hosts: the problems that do not depend on the host
// once, then each host's own (a filing, a client value), once however many
// hosts have them, with Problem::hosts naming those that do when not all
// do. No hosts is one run without a host. The text is in the library's
// string, from which the list is loaded without a copy.
std::vector<Problem> LintForHosts(const zelm::UTF8String& text, std::span<const HostFacts> hosts,
                                  const std::unordered_set<std::string>& disabled = {});

// The same problems handed to the sink as the rows are read, so that a
// report can be written while the file is linted. Only the problems that
// come out of line order are held back until their place comes: those of
// the rows before the first change row (the rules of the whole file report
// on them once it shows what the file is), those of the rows while a double
// quote that a later row closes is open, and, with several hosts, the
// problems that hosts past the first have of their own.
void LintForHosts(const zelm::UTF8String& text, std::span<const HostFacts> hosts,
                  const std::unordered_set<std::string>& disabled, ProblemSink& sink);

}  // namespace whatsnew::lint
