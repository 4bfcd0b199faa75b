#include "lint/Lint.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <tuple>

#include "lint/RowScan.h"
#include "lint/Rules.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace whatsnew::lint {
namespace {

namespace au = zelmwhatsnew::authoring;
using Disabled = std::unordered_set<std::string>;

constexpr std::string_view kHeaderAsChange = "header-as-change";

// A problem as a run finds it: its rule by its place in the table, which
// orders the problems of one line, and the host it was found for.
struct Ranked {
  std::size_t line;
  std::size_t column;
  std::uint16_t rank;
  std::uint16_t host;
  std::string message;
};
using RankedProblems = std::vector<Ranked>;

bool Before(const Ranked& a, const Ranked& b) {
  return std::tie(a.line, a.rank) < std::tie(b.line, b.rank);
}

// Merges the problems that follow `middle`, themselves in order, into those
// before it; on one line and rank, those before stay first.
void MergeInto(RankedProblems& ordered, RankedProblems&& more) {
  const auto middle = static_cast<std::ptrdiff_t>(ordered.size());
  ordered.insert(ordered.end(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
  std::inplace_merge(ordered.begin(), ordered.begin() + middle, ordered.end(), Before);
}

// What one run over a text finds: the problems of each row on its own line,
// which come in order (rows by line, each row's rules in table order), and
// the others (a quote that a later row closes, the file rules'), which the
// run sorts in at its end.
struct Found {
  RankedProblems inOrder;
  RankedProblems late;

  RankedProblems Ordered() {
    std::stable_sort(late.begin(), late.end(), Before);
    MergeInto(inOrder, std::move(late));
    return std::move(inOrder);
  }
};

// The rules of one run over a text.
struct RuleSet {
  std::vector<const Rule*> rows;
  std::vector<const Rule*> files;
};

RuleSet Select(const Disabled& disabled, bool onceRules, bool perHostRules) {
  RuleSet set;
  for (const Rule& rule : Rules()) {
    if (rule.alone || disabled.count(std::string(rule.name)) != 0) continue;
    if (!(rule.perHost ? perHostRules : onceRules)) continue;
    if (rule.checkRow != nullptr) set.rows.push_back(&rule);
    if (rule.checkFile != nullptr) set.files.push_back(&rule);
  }
  return set;
}

std::uint16_t RankOf(const Rule& rule) {
  return static_cast<std::uint16_t>(&rule - Rules().data());
}

// Files the findings of the rule, made on the line (0 for the whole file),
// as problems.
void Report(const Rule& rule, Findings& findings, std::size_t line, std::size_t host, Found& out) {
  for (Finding& finding : findings) {
    const std::size_t at = finding.line != 0 ? finding.line : line != 0 ? line : 1;
    (at == line ? out.inOrder : out.late)
        .push_back({at, finding.column, RankOf(rule), static_cast<std::uint16_t>(host),
                    std::move(finding.message)});
  }
  findings.clear();
}

// Puts the platform's registry of beta features aside and registers one
// feature for each key that is no section key (the list makes the sections
// itself); puts the registry back when it goes.
class RegistryOfKeys {
 public:
  explicit RegistryOfKeys(const ItemKeys& keys) {
    for (const auto& [key, feature] : zelm::feature::GetConstBetaFeatureMap()) {
      saved_.push_back({key, feature, zelm::feature::IsFeatureEnabled(key.c_str()),
                        zelm::feature::IsAvailableForUserEnablement(key.c_str())});
    }
    zelm::config::ClearBetaFeatures();
    for (const std::string& key : keys) {
      if (std::find(std::begin(au::kSectionKeys), std::end(au::kSectionKeys), key) !=
          std::end(au::kSectionKeys)) {
        continue;
      }
      zelm::config::RegisterBetaFeature(key, zelm::feature::BetaFeature(key, {}, {}, {}, {}), true,
                                        true);
    }
  }
  RegistryOfKeys(const RegistryOfKeys&) = delete;
  RegistryOfKeys& operator=(const RegistryOfKeys&) = delete;
  ~RegistryOfKeys() {
    zelm::config::ClearBetaFeatures();
    for (const Saved& entry : saved_) {
      zelm::config::RegisterBetaFeature(entry.key, entry.feature, entry.enabled, entry.available);
    }
  }

 private:
  struct Saved {
    std::string key;
    zelm::feature::BetaFeature feature;
    bool enabled;
    bool available;
  };
  std::vector<Saved> saved_;
};

// Runs the row rules on each row as the loader's row loop hands it on, and
// gathers what the file rules need to know of the rows.
class RowScanner : public au::RowVisitor {
 public:
  RowScanner(const RuleSet& rules, const HostFacts& host, std::size_t hostIndex,
             const ItemIndex& items, ListMarks& marks, Found& out)
      : rules_(rules), hostIndex_(hostIndex), items_(items), marks_(marks), out_(out) {
    facts_.host = &host;
    facts_.itemsFromRegistry = host.items.has_value();
  }

  void Visit(const au::Row& row) override {
    Describe(row);
    for (const Rule* rule : rules_.rows) {
      if (facts_.headerReadAsChange && rule->name != kHeaderAsChange) continue;
      rule->checkRow(facts_, findings_);
      if (!findings_.empty()) Report(*rule, findings_, row.line, hostIndex_, out_);
    }
    if (row.kind == RowKind::kChangesSince) {
      changesSince_ = ChangesSinceRow{std::string(facts_.Text(Column::kVersionAdded)), row.line};
    }
  }

  FileSummary Summary() {
    summary_.openQuote = quotes_.StillOpen();
    return summary_;
  }

 private:
  void Describe(const au::Row& row) {
    facts_.line = row.line;
    facts_.raw = row.raw;
    facts_.kind = row.kind;
    facts_.fields = row.fields;
    facts_.moreFields = row.fieldCount - row.fields.size();
    facts_.firstQualifying = row.kind == RowKind::kHeader;
    facts_.afterChange = summary_.anyChange;
    LayOut(row.raw, facts_.layout);
    if (row.kind == RowKind::kHeader) {
      facts_.headerLine = row.line;
      facts_.headerNamedColumns = false;
      facts_.EachField([this](std::size_t, std::size_t, std::string_view field) {
        facts_.headerNamedColumns = NamesAColumn(field);
        return !facts_.headerNamedColumns;
      });
    }
    facts_.closesQuote = quotes_.Track(facts_);
    facts_.previousChangesSince = changesSince_ ? &*changesSince_ : nullptr;
    facts_.mark = nullptr;
    facts_.headerReadAsChange = false;
    if (row.kind == RowKind::kChange && facts_.headerLine != 0 && !facts_.headerNamedColumns) {
      constexpr std::ptrdiff_t kHeaderLike = 5;  // titles of a header, not values by chance
      facts_.headerReadAsChange =
          std::count_if(row.fields.begin(), row.fields.end(), [](const zelm::UTF8String& field) {
            return NamesAColumn(field);
          }) >= kHeaderLike;
    }
    if (row.kind == RowKind::kChange) {
      facts_.mark = marks_.Next(row.line);
      FileRow(row, items_, facts_.mark, facts_.filing);
    }
    Summarize(row);
  }

  void Summarize(const au::Row& row) {
    summary_.anyChange = summary_.anyChange || row.kind == RowKind::kChange;
    summary_.anyChangesSince = summary_.anyChangesSince || row.kind == RowKind::kChangesSince;
    if (row.kind == RowKind::kHeader) summary_.headerLine = row.line;
    if (summary_.firstTextLine == 0 && row.raw.find_first_not_of(" \t\r") != std::string::npos) {
      summary_.firstTextLine = row.line;
    }
    // Rows after the first change row are the row rule's.
    if (row.kind != RowKind::kSkipped || summary_.anyChange) return;
    const std::string_view name = OtherSeparatorOf(row.raw);
    if (name.empty()) return;
    if (summary_.separatorLine == 0) {
      summary_.separatorLine = row.line;
      summary_.separatorName = name;
    }
    summary_.otherSeparatorRows.emplace_back(row.line, name);
  }

  const RuleSet& rules_;
  std::size_t hostIndex_;
  const ItemIndex& items_;
  ListMarks& marks_;
  Found& out_;
  RowFacts facts_;
  Findings findings_;
  QuoteTracker quotes_;
  std::optional<ChangesSinceRow> changesSince_;
  FileSummary summary_;
};

// Loads the text as a list of the host's items, reads its rows through the
// rules and then runs the file rules.
RankedProblems RunRules(const zelm::UTF8String& text, const HostFacts& host, std::size_t hostIndex,
                        const RuleSet& rules, bool findDuplicates) {
  const ItemKeys keys = host.items ? *host.items : KeysNamedByFile(text);
  const RegistryOfKeys registry(keys);
  const zelmwhatsnew::FeatureListData list(
      text, [](const zelm::UTF8String&) { return zelm::UTF8String(); },
      [](const zelm::UTF8String&, const zelm::UTF8String&) {});
  ListMarks marks(list, findDuplicates);
  const ItemIndex items(list);
  Found found;
  RowScanner scanner(rules, host, hostIndex, items, marks, found);
  au::ReadRows(text, list, scanner);
  const FileFacts file{text, scanner.Summary(), &host};
  Findings findings;
  for (const Rule* rule : rules.files) {
    rule->checkFile(file, findings);
    Report(*rule, findings, 0, hostIndex, found);
  }
  return found.Ordered();
}

// The problems of a rule that reads the text alone, or none.
RankedProblems RunAloneRules(std::string_view text, const Disabled& disabled) {
  Found found;
  const FileFacts file{text, {}};
  Findings findings;
  for (const Rule& rule : Rules()) {
    if (!rule.alone || disabled.count(std::string(rule.name)) != 0) continue;
    rule.checkFile(file, findings);
    Report(rule, findings, 0, 0, found);
    if (!found.late.empty()) break;
  }
  return found.Ordered();
}

Problem ProblemOf(Ranked& ranked) {
  const Rule& rule = Rules()[ranked.rank];
  return {ranked.line, ranked.column, rule.name, rule.severity, std::move(ranked.message), {}};
}

std::vector<Problem> ProblemsOf(RankedProblems& ranked) {
  std::vector<Problem> problems;
  problems.reserve(ranked.size());
  for (Ranked& entry : ranked) problems.push_back(ProblemOf(entry));
  return problems;
}

// Problems of several hosts that are the same once, naming the hosts that
// have them unless all do. Ranked holds them in order.
std::vector<Problem> MergeHosts(RankedProblems& ranked, std::span<const HostFacts> hosts) {
  struct Merged {
    std::uint16_t rank;
    Problem problem;
    std::vector<std::size_t> hosts;
  };
  std::vector<Merged> merged;
  std::size_t group = 0;  // the first of this line and rank
  for (Ranked& entry : ranked) {
    if (merged.empty() || merged.back().problem.line != entry.line ||
        merged.back().rank != entry.rank) {
      group = merged.size();
    }
    const auto same = std::find_if(merged.begin() + static_cast<std::ptrdiff_t>(group),
                                   merged.end(), [&entry](const Merged& m) {
                                     return m.problem.column == entry.column &&
                                            m.problem.message == entry.message;
                                   });
    if (same != merged.end()) {
      same->hosts.push_back(entry.host);
    } else {
      merged.push_back({entry.rank, ProblemOf(entry), {entry.host}});
    }
  }
  std::vector<Problem> problems;
  problems.reserve(merged.size());
  for (Merged& m : merged) {
    if (Rules()[m.rank].perHost && m.hosts.size() != hosts.size()) {
      for (const std::size_t host : m.hosts) m.problem.hosts.push_back(hosts[host].name);
    }
    problems.push_back(std::move(m.problem));
  }
  return problems;
}

}  // namespace

std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      return "note";
  }
  return "warning";
}

std::vector<Problem> LintText(std::string_view text, const HostFacts& host,
                              const Disabled& disabled) {
  return LintForHosts(zelm::UTF8String(text.data(), text.size()),
                      std::span<const HostFacts>(&host, 1), disabled);
}

std::vector<Problem> LintForHosts(const zelm::UTF8String& text, std::span<const HostFacts> hosts,
                                  const Disabled& disabled) {
  RankedProblems ranked = RunAloneRules(text, disabled);
  if (!ranked.empty()) return ProblemsOf(ranked);
  const HostFacts none;
  if (hosts.empty()) hosts = std::span<const HostFacts>(&none, 1);
  const bool findDuplicates = disabled.count("duplicate-row") == 0;
  ranked = RunRules(text, hosts[0], 0, Select(disabled, true, true), findDuplicates);
  const RuleSet hostRules = Select(disabled, false, true);
  for (std::size_t host = 1; host < hosts.size(); ++host) {
    MergeInto(ranked, RunRules(text, hosts[host], host, hostRules, false));
  }
  return hosts.size() == 1 ? ProblemsOf(ranked) : MergeHosts(ranked, hosts);
}

}  // namespace whatsnew::lint
