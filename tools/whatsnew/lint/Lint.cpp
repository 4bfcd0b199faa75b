#include "lint/Lint.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <tuple>

#include "lint/RowScan.h"
#include "lint/Rules.h"
#include "lint/ShiftedHeader.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace whatsnew::lint {
namespace {

namespace au = zelmwhatsnew::authoring;
using Disabled = std::unordered_set<std::string>;

constexpr std::string_view kHeaderAsChange = "header-as-change";
// Its file rule reports the quote that no later row closes, which is known
// when the row that opens it is read.
constexpr std::string_view kUnterminatedQuote = "unterminated-quote";

// A problem as a run finds it: its rule by its place in the table, which
// orders the problems of one place, and the host it was found for.
struct Ranked {
  std::size_t line;
  std::size_t column;
  std::uint16_t rank;
  std::uint16_t host;
  std::string message;
};

// The order of the report: by line; on one line, column 0 (the whole line,
// or the file on line 1) first, then by column; on one column, by rule.
bool Before(const Ranked& a, const Ranked& b) {
  return std::tie(a.line, a.column, a.rank) < std::tie(b.line, b.column, b.rank);
}

bool SamePlace(const Ranked& a, const Ranked& b) {
  return a.line == b.line && a.column == b.column && a.rank == b.rank;
}

// Where a run's problems go, in report order.
class RankedOut {
 public:
  virtual ~RankedOut() = default;
  virtual void Take(Ranked&& problem) = 0;
};

// The problems of one run as it finds them: those of a row are sorted into
// report order once the row is read and passed on, unless the run holds
// them back because a later row or the end of the file may still report on
// an earlier line; then they wait, and go in order once it no longer does.
class Orderer {
 public:
  explicit Orderer(RankedOut& out) : out_(out) {}

  void Add(Ranked&& problem) { pending_.push_back(std::move(problem)); }

  // Passes on every problem found so far.
  void Flush() {
    if (pending_.empty()) return;
    // A row has a few problems: sorting them in place, each moved back past
    // those it comes before, keeps those of one place in the order found
    // without the buffer a stable sort takes. Problems held back over many
    // rows take the stable sort, which keeps to n log n however they lie.
    constexpr std::size_t kFew = 16;
    if (pending_.size() > kFew) {
      std::stable_sort(pending_.begin(), pending_.end(), Before);
    } else {
      for (std::size_t i = 1; i < pending_.size(); ++i) {
        for (std::size_t j = i; j > 0 && Before(pending_[j], pending_[j - 1]); --j) {
          std::swap(pending_[j], pending_[j - 1]);
        }
      }
    }
    for (Ranked& problem : pending_) out_.Take(std::move(problem));
    pending_.clear();
  }

 private:
  RankedOut& out_;
  std::vector<Ranked> pending_;
};

// The rules of one run over a text.
struct RuleSet {
  std::vector<const Rule*> rows;
  std::vector<const Rule*> files;
  const Rule* quoteLeftOpen = nullptr;  // among files, or null
};

RuleSet Select(const Disabled& disabled, bool onceRules, bool perHostRules) {
  RuleSet set;
  for (const Rule& rule : Rules()) {
    if (rule.alone || disabled.count(std::string(rule.name)) != 0) continue;
    if (!(rule.perHost ? perHostRules : onceRules)) continue;
    if (rule.checkRow != nullptr) set.rows.push_back(&rule);
    if (rule.checkFile == nullptr) continue;
    if (rule.name == kUnterminatedQuote) {
      set.quoteLeftOpen = &rule;
    } else {
      set.files.push_back(&rule);
    }
  }
  return set;
}

std::uint16_t RankOf(const Rule& rule) {
  return static_cast<std::uint16_t>(&rule - Rules().data());
}

// Files the findings of the rule, made on the line (0 for the whole file),
// as problems.
void Report(const Rule& rule, Findings& findings, std::size_t line, std::size_t host,
            Orderer& out) {
  for (Finding& finding : findings) {
    const std::size_t at = finding.line != 0 ? finding.line : line != 0 ? line : 1;
    out.Add({at, finding.column, RankOf(rule), static_cast<std::uint16_t>(host),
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
// gathers what the file rules need to know of the rows. The file rules run
// once the first change row is read, since every line they report on comes
// before it and the load has told the rest (whether there is a
// Changes-Since row); without a change row, at the end. Until then the
// problems wait, so that those of the file rules take their places among
// them.
class RowScanner : public au::RowVisitor {
 public:
  RowScanner(std::string_view text, const RuleSet& rules, const HostFacts& host,
             std::size_t hostIndex, const zelmwhatsnew::FeatureListData& list,
             const ItemIndex& items, ListMarks& marks, Orderer& out)
      : text_(text),
        rules_(rules),
        host_(host),
        hostIndex_(hostIndex),
        list_(list),
        items_(items),
        marks_(marks),
        out_(out) {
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
    if (!fileRulesRun_ && row.kind == RowKind::kChange) RunFileRules();
    if (fileRulesRun_ && !quotes_.ClosedLater(row.line)) out_.Flush();
  }

  // After the last row.
  void Finish() {
    if (!fileRulesRun_) RunFileRules();
    out_.Flush();
  }

 private:
  void RunFileRules() {
    fileRulesRun_ = true;
    // Every Changes-Since row of the file, also those still to come.
    summary_.anyChangesSince = list_.GetLoadReport().changesSinceRows != 0;
    const FileFacts file{text_, summary_, &host_};
    for (const Rule* rule : rules_.files) {
      rule->checkFile(file, findings_);
      Report(*rule, findings_, 0, hostIndex_, out_);
    }
  }

  // A quote that no later row closes is known on the row that opens it.
  void ReportQuoteLeftOpen(const OpenQuote& open) {
    if (rules_.quoteLeftOpen == nullptr) return;
    FileFacts file{text_, {}, &host_};
    file.summary.openQuote = open;
    rules_.quoteLeftOpen->checkFile(file, findings_);
    Report(*rules_.quoteLeftOpen, findings_, 0, hostIndex_, out_);
  }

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
    const std::size_t end = row.offset + row.raw.size();
    facts_.closesQuote =
        quotes_.Track(facts_, end < text_.size() ? text_.substr(end + 1) : std::string_view());
    if (const std::optional<OpenQuote> open = quotes_.LeftOpenForGood()) ReportQuoteLeftOpen(*open);
    facts_.previousChangesSince = changesSince_ ? &*changesSince_ : nullptr;
    facts_.mark = nullptr;
    facts_.headerReadAsChange = false;
    facts_.shiftedHeader = false;
    // A shifted header has nine or eleven fields, which the row keeps all of.
    if (row.kind == RowKind::kSkipped && facts_.headerLine == 0 && facts_.shiftedHeaderLine == 0 &&
        row.fieldCount == row.fields.size() && LooksShifted(row.fields)) {
      facts_.shiftedHeader = true;
      facts_.shiftedHeaderLine = row.line;
      facts_.shiftedHeaderFields = row.fieldCount;
    }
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

  std::string_view text_;
  const RuleSet& rules_;
  const HostFacts& host_;
  std::size_t hostIndex_;
  const zelmwhatsnew::FeatureListData& list_;
  const ItemIndex& items_;
  ListMarks& marks_;
  Orderer& out_;
  RowFacts facts_;
  Findings findings_;
  QuoteTracker quotes_;
  std::optional<ChangesSinceRow> changesSince_;
  FileSummary summary_;
  bool fileRulesRun_ = false;
};

// Loads the text as a list of the host's items, reads its rows through the
// rules, running the file rules on the way, and passes the problems on.
void RunRules(const zelm::UTF8String& text, const HostFacts& host, std::size_t hostIndex,
              const RuleSet& rules, bool findDuplicates, RankedOut& out) {
  const ItemKeys keys = host.items ? *host.items : KeysNamedByFile(text);
  const RegistryOfKeys registry(keys);
  const zelmwhatsnew::FeatureListData list(
      text, [](const zelm::UTF8String&) { return zelm::UTF8String(); },
      [](const zelm::UTF8String&, const zelm::UTF8String&) {});
  ListMarks marks(list, findDuplicates);
  const ItemIndex items(list);
  Orderer orderer(out);
  RowScanner scanner(text, rules, host, hostIndex, list, items, marks, orderer);
  au::ReadRows(text, list, scanner);
  scanner.Finish();
}

Problem ProblemOf(Ranked& ranked) {
  const Rule& rule = Rules()[ranked.rank];
  return {ranked.line, ranked.column, rule.name, rule.severity, std::move(ranked.message), {}};
}

// The problems of a rule that reads the text alone; whether there were.
bool RunAloneRules(std::string_view text, const Disabled& disabled, ProblemSink& sink) {
  const FileFacts file{text, {}};
  Findings findings;
  for (const Rule& rule : Rules()) {
    if (!rule.alone || disabled.count(std::string(rule.name)) != 0) continue;
    rule.checkFile(file, findings);
    if (findings.empty()) continue;
    std::vector<Ranked> found;
    for (Finding& finding : findings) {
      found.push_back({finding.line != 0 ? finding.line : 1, finding.column, RankOf(rule), 0,
                       std::move(finding.message)});
    }
    std::stable_sort(found.begin(), found.end(), Before);
    for (Ranked& problem : found) sink.Take(ProblemOf(problem));
    return true;
  }
  return false;
}

// One host's problems, straight to the sink.
class ToSink : public RankedOut {
 public:
  explicit ToSink(ProblemSink& sink) : sink_(sink) {}
  void Take(Ranked&& problem) override { sink_.Take(ProblemOf(problem)); }

 private:
  ProblemSink& sink_;
};

// A host's problems kept, in order, for the merge.
class Kept : public RankedOut {
 public:
  void Take(Ranked&& problem) override { problems.push_back(std::move(problem)); }
  std::vector<Ranked> problems;
};

// Merges the problems of the first host, as they come, with those kept of
// the others: the problems of one place and rule that several hosts have
// with the same message are one, naming the hosts that have it unless all
// do. In a place, the first host's come first, then the second's, and so
// on.
class HostMerger : public RankedOut {
 public:
  HostMerger(std::span<const HostFacts> hosts, std::vector<Kept>& others, ProblemSink& sink)
      : hosts_(hosts), others_(others), next_(others.size(), 0), sink_(sink) {}

  void Take(Ranked&& problem) override {
    if (!place_.empty() && !SamePlace(place_.front(), problem)) ClosePlace();
    if (place_.empty()) PlacesBefore(&problem);
    place_.push_back(std::move(problem));
  }

  // After the first host's last problem.
  void Finish() {
    ClosePlace();
    PlacesBefore(nullptr);
  }

 private:
  // Adds the others' problems of the place, then writes it.
  void ClosePlace() {
    if (place_.empty()) return;
    for (std::size_t other = 0; other < others_.size(); ++other) {
      std::vector<Ranked>& kept = others_[other].problems;
      while (next_[other] < kept.size() && SamePlace(kept[next_[other]], place_.front())) {
        place_.push_back(std::move(kept[next_[other]++]));
      }
    }
    Write();
  }

  // Writes the places of the others' problems that come before the problem
  // (all of them for null).
  void PlacesBefore(const Ranked* problem) {
    while (true) {
      const Ranked* first = nullptr;
      for (std::size_t other = 0; other < others_.size(); ++other) {
        const std::vector<Ranked>& kept = others_[other].problems;
        if (next_[other] == kept.size()) continue;
        if (first == nullptr || Before(kept[next_[other]], *first)) first = &kept[next_[other]];
      }
      if (first == nullptr || (problem != nullptr && !Before(*first, *problem))) return;
      const Ranked place = {first->line, first->column, first->rank, 0, {}};
      for (std::size_t other = 0; other < others_.size(); ++other) {
        std::vector<Ranked>& kept = others_[other].problems;
        while (next_[other] < kept.size() && SamePlace(kept[next_[other]], place)) {
          place_.push_back(std::move(kept[next_[other]++]));
        }
      }
      Write();
    }
  }

  void Write() {
    struct Merged {
      Problem problem;
      std::vector<std::size_t> hosts;
    };
    std::vector<Merged> merged;
    for (Ranked& entry : place_) {
      const auto same = std::find_if(merged.begin(), merged.end(), [&entry](const Merged& m) {
        return m.problem.message == entry.message;
      });
      if (same != merged.end()) {
        same->hosts.push_back(entry.host);
      } else {
        const std::size_t host = entry.host;
        merged.push_back({ProblemOf(entry), {host}});
      }
    }
    const bool perHost = Rules()[place_.front().rank].perHost;
    place_.clear();
    for (Merged& m : merged) {
      if (perHost && m.hosts.size() != hosts_.size()) {
        for (const std::size_t host : m.hosts) m.problem.hosts.push_back(hosts_[host].name);
      }
      sink_.Take(std::move(m.problem));
    }
  }

  std::span<const HostFacts> hosts_;
  std::vector<Kept>& others_;
  std::vector<std::size_t> next_;  // per other host: its first problem not written
  ProblemSink& sink_;
  std::vector<Ranked> place_;  // the problems of one place, not written yet
};

// Collects the problems.
class Collected : public ProblemSink {
 public:
  void Take(Problem&& problem) override { problems.push_back(std::move(problem)); }
  std::vector<Problem> problems;
};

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
  Collected collected;
  LintForHosts(text, hosts, disabled, collected);
  return std::move(collected.problems);
}

void LintForHosts(const zelm::UTF8String& text, std::span<const HostFacts> hosts,
                  const Disabled& disabled, ProblemSink& sink) {
  if (RunAloneRules(text, disabled, sink)) return;
  const HostFacts none;
  if (hosts.empty()) hosts = std::span<const HostFacts>(&none, 1);
  const bool findDuplicates = disabled.count("duplicate-row") == 0;
  const RuleSet everyRule = Select(disabled, true, true);
  if (hosts.size() == 1) {
    ToSink out(sink);
    RunRules(text, hosts[0], 0, everyRule, findDuplicates, out);
    return;
  }
  // The others' own problems are kept while the first host's stream by.
  const RuleSet hostRules = Select(disabled, false, true);
  std::vector<Kept> others(hosts.size() - 1);
  for (std::size_t host = 1; host < hosts.size(); ++host) {
    RunRules(text, hosts[host], host, hostRules, false, others[host - 1]);
  }
  HostMerger merger(hosts, others, sink);
  RunRules(text, hosts[0], 0, everyRule, findDuplicates, merger);
  merger.Finish();
}

}  // namespace whatsnew::lint
