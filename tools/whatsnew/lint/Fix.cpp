#include "lint/Fix.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "common/Utf8.h"
#include "lint/Encoding.h"
#include "lint/Rewrite.h"
#include "lint/Rules.h"
#include "lint/ShiftedHeader.h"
#include "lint/Suggest.h"
#include "zelmwhatsnew/authoring/FileFormat.h"

namespace whatsnew::lint {
namespace {

namespace au = zelmwhatsnew::authoring;
using au::Column;
using Disabled = std::unordered_set<std::string>;

constexpr std::string_view kUtf16 = "utf-16";
constexpr std::string_view kNotUtf8 = "not-utf8";
constexpr std::string_view kNoChangeRows = "no-change-rows";
constexpr std::string_view kFieldCount = "field-count";
constexpr std::string_view kHeaderFieldCount = "header-field-count";
constexpr std::string_view kOtherSeparator = "other-separator";
constexpr std::string_view kVersion = "version";
constexpr std::string_view kSectionCase = "section-case";
constexpr std::string_view kSectionSpelling = "section-spelling";
constexpr std::string_view kUnknownGroupingID = "unknown-grouping-id";
constexpr std::string_view kMalformedAddress = "malformed-view-more-url";
constexpr std::string_view kPlatform = "platform";
constexpr std::string_view kSalience = "salience";
constexpr std::string_view kDoubledQuote = "doubled-quote";

constexpr std::string_view kFixable[] = {
    kUtf16,    kNotUtf8,     kNoChangeRows,    kFieldCount,        kOtherSeparator,
    kVersion,  kSectionCase, kSectionSpelling, kUnknownGroupingID, kMalformedAddress,
    kPlatform, kSalience,    kDoubledQuote,    kHeaderFieldCount};

constexpr std::string_view kOpeningQuote = "\xE2\x80\x9C";  // “
constexpr std::string_view kClosingQuote = "\xE2\x80\x9D";  // ”
constexpr std::string_view kHttp = "http://";

std::size_t Index(Column column) { return static_cast<std::size_t>(column); }

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The rules reported on each line, of the problems that every host has.
class ReportedRules {
 public:
  explicit ReportedRules(const std::vector<Problem>& problems) {
    for (const Problem& problem : problems) {
      if (!problem.hosts.empty()) continue;
      byLine_[problem.line].push_back(problem.rule);
      any_.insert(problem.rule);
    }
  }
  bool Any(std::string_view rule) const { return any_.count(rule) != 0; }
  const std::vector<std::string_view>* At(std::size_t line) const {
    const auto found = byLine_.find(line);
    return found == byLine_.end() ? nullptr : &found->second;
  }
  // The lines on which the rule is reported, in increasing order.
  std::vector<std::size_t> LinesOf(std::string_view rule) const {
    std::vector<std::size_t> lines;
    for (const auto& [line, rules] : byLine_) {
      if (std::find(rules.begin(), rules.end(), rule) != rules.end()) lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

 private:
  std::unordered_map<std::size_t, std::vector<std::string_view>> byLine_;
  std::unordered_set<std::string_view> any_;
};

// The file being repaired: its lines, the first without its byte-order mark.
class Work {
 public:
  Work(std::string_view text, std::span<const HostFacts> hosts, const Disabled& disabled)
      : hosts_(hosts), disabled_(disabled) {
    Load(text);
  }

  bool Enabled(std::string_view rule) const { return disabled_.count(std::string(rule)) == 0; }
  const ReportedRules& Reported() const { return *reported_; }
  std::vector<Line>& Lines() { return lines_; }

  std::string Text() const {
    std::string text = JoinLines(lines_);
    if (marked_) text.insert(0, kUtf8ByteOrderMark);
    return text;
  }
  // Lints the text again after a repair, so that the next repairs find the
  // problems of the rows as they now stand.
  void Relint() { Load(Text()); }
  void Replace(std::string_view text) { Load(text); }

 private:
  void Load(std::string_view text) {
    // The problems of the text before go first: the file's problems can be
    // many, and two sets of them would double the peak.
    reported_.reset();
    lines_ = {};
    reported_.emplace(LintForHosts(ToUTF8(std::string(text)), hosts_, disabled_));
    marked_ = text.starts_with(kUtf8ByteOrderMark);
    if (marked_) text.remove_prefix(kUtf8ByteOrderMark.size());
    lines_ = SplitLines(text);
  }

  std::span<const HostFacts> hosts_;
  const Disabled& disabled_;
  std::optional<ReportedRules> reported_;
  std::vector<Line> lines_;
  bool marked_ = false;
};

// --- Separators and columns.

char SeparatorNamed(std::string_view name) { return name == "tabs" ? '\t' : ';'; }

// A file of no change rows whose rows have ten fields at ";" or tabs was
// exported with that separator: every line that has more fields at it than
// at commas is split there (a header written with commas stays).
bool FixFileSeparator(Work& work) {
  if (!work.Enabled(kNoChangeRows) || !work.Reported().Any(kNoChangeRows)) return false;
  std::size_t semicolons = 0, tabs = 0;
  for (const Line& line : work.Lines()) {
    semicolons += QualifiesWith(line.text, ';') ? 1 : 0;
    tabs += QualifiesWith(line.text, '\t') ? 1 : 0;
  }
  if (semicolons == 0 && tabs == 0) return false;
  const char separator = semicolons >= tabs ? ';' : '\t';
  bool changed = false;
  for (Line& line : work.Lines()) {
    if (line.text.find(separator) == std::string::npos ||
        FieldSpans(line.text, separator).size() <= FieldSpans(line.text, ',').size()) {
      continue;
    }
    std::string commas = WithCommas(line.text, separator);
    changed = changed || commas != line.text;
    line.text = std::move(commas);
  }
  return changed;
}

// The rows of a comma file that have ten fields at another separator.
bool FixRowSeparators(Work& work) {
  if (!work.Enabled(kOtherSeparator)) return false;
  bool changed = false;
  for (const std::size_t number : work.Reported().LinesOf(kOtherSeparator)) {
    if (number == 0 || number > work.Lines().size()) continue;
    Line& line = work.Lines()[number - 1];
    const std::string_view name = OtherSeparatorOf(line.text);
    if (name.empty()) continue;
    line.text = WithCommas(line.text, SeparatorNamed(name));
    changed = true;
  }
  return changed;
}

// An eleventh column that no row fills, such as an empty notes column of a
// spreadsheet, makes every row eleven fields, which the loader skips. It
// is dropped from each row whose first ten fields would count, when no such
// row but the header holds anything in it (the header may give the column
// a title). A filled eleventh column says that some column is extra, but
// not which one, so nothing is dropped then.
bool FixExtraColumn(Work& work) {
  // A titled header of eleven fields says so once; without a title, each row.
  const auto reported = [&work](std::string_view rule) {
    return work.Enabled(rule) && work.Reported().Any(rule);
  };
  if (!reported(kFieldCount) && !reported(kHeaderFieldCount)) return false;
  std::vector<std::size_t> rows;
  bool headerSeen = false;
  for (std::size_t i = 0; i < work.Lines().size(); ++i) {
    std::size_t count = 0;  // a row of ten or eleven fields keeps them all
    const std::vector<zelm::UTF8String> fields =
        au::SplitFields(work.Lines()[i].text, ',', au::kFieldsKept, count);
    if (count != au::kColumnCount && count != au::kColumnCount + 1) continue;
    const std::span<const zelm::UTF8String> ten(fields.data(), au::kColumnCount);
    if (!au::Qualifies(ten)) continue;
    // The header may title the column; a change row read as the header may
    // not fill it.
    const bool header = !headerSeen && !au::IsDecimalVersion(ToStd(fields.front()));
    headerSeen = true;
    if (fields.size() == au::kColumnCount) continue;
    if (!header && !fields.back().empty()) return false;
    rows.push_back(i);
  }
  for (const std::size_t i : rows) {
    std::string& text = work.Lines()[i].text;
    text.resize(FieldSpans(text, ',').back().begin - 1);  // the comma before the column
  }
  return !rows.empty();
}

// A header of nine or eleven fields whose titles say, every one of them,
// which column is missing or extra (header-field-count): a spreadsheet
// deleted an empty column, or added one such as a notes column. The rows of
// as many fields whose ten columns would then count are put right: an
// empty field put in where the column is missing (the header gets the
// column's title), or the extra field taken out, when no such row but the
// header fills it. The rows of ten fields are left as they are.
bool FixShiftedColumn(Work& work) {
  if (!work.Enabled(kHeaderFieldCount)) return false;
  const std::vector<std::size_t> reported = work.Reported().LinesOf(kHeaderFieldCount);
  if (reported.size() != 1 || reported.front() > work.Lines().size()) return false;
  const std::size_t headerIndex = reported.front() - 1;
  const std::vector<zelm::UTF8String> titles = au::SplitFields(work.Lines()[headerIndex].text);
  if (!LooksShifted(titles)) return false;
  const ShiftedPlace shift = PlaceOfShift(titles);
  if (!shift.certain) return false;
  const bool extra = titles.size() > au::kColumnCount;
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < work.Lines().size(); ++i) {
    std::vector<zelm::UTF8String> fields = au::SplitFields(work.Lines()[i].text);
    if (fields.size() != titles.size()) continue;
    if (i != headerIndex) {
      const bool filled = extra && !fields[shift.place].empty();
      if (extra) {
        fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(shift.place));
      } else {
        fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(shift.place),
                      zelm::UTF8String());
      }
      if (!au::Qualifies(fields)) continue;
      if (filled) return false;  // which column is extra is not certain
    }
    rows.push_back(i);
  }
  const std::string title(au::kColumns[extra ? 0 : shift.place].title);
  for (const std::size_t i : rows) {
    std::string& text = work.Lines()[i].text;
    const std::vector<FieldSpan> spans = FieldSpans(text, ',');
    const std::string_view inserted = i == headerIndex ? std::string_view(title) : "";
    if (extra && shift.place + 1 < spans.size()) {
      text.erase(spans[shift.place].begin, spans[shift.place + 1].begin - spans[shift.place].begin);
    } else if (extra) {
      text.erase(spans[shift.place - 1].end);
    } else if (shift.place < spans.size()) {
      text.insert(spans[shift.place].begin, std::string(inserted) + ",");
    } else {
      text += "," + std::string(inserted);
    }
  }
  return !rows.empty();
}

// --- Fields.

struct Keyword {
  std::string_view word;
  Column column;
};

// The keywords of the keyword columns, each with its column.
std::vector<Keyword> AllKeywords() {
  std::vector<Keyword> out;
  for (const std::string_view word : au::kSalienceKeywords)
    out.push_back({word, Column::kSalience});
  for (const std::string_view word : au::kPlatformKeywords) {
    out.push_back({word, Column::kRelevantPlatform});
  }
  out.push_back({au::kRequestRatingKeyword, Column::kRequestFeedback});
  return out;
}

std::size_t EditLimit(std::string_view word) { return word.size() <= 4 ? 1 : 2; }

bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (au::EqualsIgnoringCase(text.substr(at, word.size()), word)) return true;
  }
  return false;
}

// The keyword of the column that the value certainly means, or "": the
// keyword with blanks or a full stop around it, or in other letters; else
// the one keyword of the column nearest by a small edit ("Headlines"), none
// of another column as near; else the one keyword of the column that the
// value begins with ("Windows", "macOS"), the value naming no other.
std::string_view CertainKeyword(std::string_view value, Column column) {
  std::string_view trimmed = TrimBlanks(value);
  while (trimmed.ends_with('.')) trimmed.remove_suffix(1);
  trimmed = TrimBlanks(trimmed);
  if (trimmed.empty()) return {};
  const std::vector<Keyword> keywords = AllKeywords();
  for (const Keyword& k : keywords) {
    if (au::EqualsIgnoringCase(trimmed, k.word)) return k.column == column ? k.word : "";
  }
  std::size_t best = SIZE_MAX;
  std::vector<const Keyword*> nearest;
  for (const Keyword& k : keywords) {
    const std::size_t distance = EditDistance(trimmed, k.word);
    if (distance > EditLimit(k.word)) continue;
    if (distance < best) {
      best = distance;
      nearest.clear();
    }
    if (distance == best) nearest.push_back(&k);
  }
  if (!nearest.empty()) {
    return nearest.size() == 1 && nearest.front()->column == column ? nearest.front()->word : "";
  }
  std::string_view begun;
  std::size_t named = 0;
  for (const Keyword& k : keywords) {
    if (k.column != column || !ContainsIgnoringCase(trimmed, k.word)) continue;
    ++named;
    if (StartsWithIgnoringCase(trimmed, k.word)) begun = k.word;
  }
  return named == 1 ? begun : "";
}

// The one section key a small edit away from the grouping ID ("BUGFXI",
// "MISC.", " BUGFIX"), or "".
std::string_view NearSection(std::string_view value) {
  std::string_view found;
  std::size_t best = SIZE_MAX, atBest = 0;
  for (const std::string_view section : au::kSectionKeys) {
    const std::size_t distance = EditDistance(value, section);
    if (distance > EditLimit(section)) continue;
    if (distance < best) {
      best = distance;
      atBest = 0;
      found = section;
    }
    if (distance == best) ++atBest;
  }
  return atBest == 1 ? found : "";
}

std::string_view SectionInCapitals(std::string_view value) {
  for (const std::string_view section : au::kSectionKeys) {
    if (au::EqualsIgnoringCase(value, section)) return section;
  }
  return {};
}

// Every host has an item of the key.
bool EveryHostHas(std::span<const HostFacts> hosts, std::string_view key) {
  if (hosts.empty()) return false;
  return std::all_of(hosts.begin(), hosts.end(), [key](const HostFacts& host) {
    return host.items && host.items->count(std::string(key)) != 0;
  });
}

// The view-more address that begins with "https://" as the library wants
// it, or "".
std::string LinkAddress(std::string_view value, bool httpLinks) {
  const std::string_view trimmed = TrimBlanks(value);
  std::string address;
  if (StartsWithIgnoringCase(trimmed, au::kUsableViewMoreURLPrefix)) {
    address = std::string(au::kUsableViewMoreURLPrefix) +
              std::string(trimmed.substr(au::kUsableViewMoreURLPrefix.size()));
  } else if (httpLinks && StartsWithIgnoringCase(trimmed, kHttp)) {
    address = std::string(au::kUsableViewMoreURLPrefix) + std::string(trimmed.substr(kHttp.size()));
  }
  return address.empty() || au::IsMalformedViewMoreURL(address) || address == value ? std::string()
                                                                                    : address;
}

// A typographic quote for a "" in a quoted field: an opening one at the
// start of a text or after a blank or an opening bracket, else a closing one.
std::string_view TypographicQuote(std::string_view before) {
  if (before.empty()) return kOpeningQuote;
  const char last = before.back();
  return last == ' ' || last == '\t' || last == '"' || last == '(' || last == '[' || last == ','
             ? kOpeningQuote
             : kClosingQuote;
}

std::string WithTypographicQuotes(std::string_view line) {
  std::string out;
  out.reserve(line.size() + 8);
  bool quoting = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"' && quoting && i + 1 < line.size() && line[i + 1] == '"') {
      out += TypographicQuote(out);
      ++i;
      continue;
    }
    if (line[i] == '"') quoting = !quoting;
    out += line[i];
  }
  return out;
}

// The repairs of one row's fields, for the rules reported on its line.
class RowRepair {
 public:
  RowRepair(std::string_view line, const FixOptions& options, std::span<const HostFacts> hosts)
      : line_(line), spans_(FieldSpans(line, ',')), options_(options), hosts_(hosts) {}

  void Apply(std::string_view rule) {
    if (rule == kDoubledQuote) {
      doubledQuotes_ = true;
    } else if (rule == kSectionCase) {
      Set(Column::kGroupingID, SectionInCapitals(Value(Column::kGroupingID)));
    } else if (rule == kSectionSpelling) {
      Set(Column::kGroupingID, NearSection(Value(Column::kGroupingID)));
    } else if (rule == kUnknownGroupingID) {
      const std::string value = Value(Column::kGroupingID);
      const std::string_view key = TrimBlanks(value);
      if (key != value && EveryHostHas(hosts_, key)) Set(Column::kGroupingID, key);
    } else if (rule == kSalience) {
      Set(Column::kSalience, CertainKeyword(Value(Column::kSalience), Column::kSalience));
    } else if (rule == kPlatform) {
      Set(Column::kRelevantPlatform,
          CertainKeyword(Value(Column::kRelevantPlatform), Column::kRelevantPlatform));
    } else if (rule == kVersion) {
      for (const Column column : {Column::kVersionAdded, Column::kRelevantFirstVersion}) {
        const std::string value = Value(column);
        const std::string_view version = TrimBlanks(value);
        if (version != value && au::IsDecimalVersion(version)) Set(column, version);
      }
    } else if (rule == kMalformedAddress) {
      Set(Column::kViewMoreURL, LinkAddress(Value(Column::kViewMoreURL), options_.httpLinks));
    }
  }

  // The line with the repairs.
  std::string Line() const {
    std::string out;
    out.reserve(line_.size() + 8);
    std::size_t copied = 0;
    for (const auto& [field, value] : values_) {
      const FieldSpan span = spans_[field];
      const std::string_view raw = line_.substr(span.begin, span.end - span.begin);
      out.append(line_.substr(copied, span.begin - copied));
      const bool quote = raw.starts_with('"') || value.find(',') != std::string::npos;
      out += quote ? "\"" + value + "\"" : value;
      copied = span.end;
    }
    out.append(line_.substr(copied));
    return doubledQuotes_ ? WithTypographicQuotes(out) : out;
  }

 private:
  std::string Value(Column column) const {
    const std::size_t field = Index(column);
    if (field >= spans_.size()) return {};
    return FieldValue(line_.substr(spans_[field].begin, spans_[field].end - spans_[field].begin));
  }
  void Set(Column column, std::string_view value) {
    const std::size_t field = Index(column);
    if (value.empty() || field >= spans_.size() || value == Value(column)) return;
    auto at = std::lower_bound(values_.begin(), values_.end(), field,
                               [](const auto& entry, std::size_t f) { return entry.first < f; });
    if (at != values_.end() && at->first == field) {
      at->second = value;
    } else {
      values_.insert(at, {field, std::string(value)});
    }
  }

  std::string_view line_;
  std::vector<FieldSpan> spans_;
  const FixOptions& options_;
  std::span<const HostFacts> hosts_;
  std::vector<std::pair<std::size_t, std::string>> values_;  // by field
  bool doubledQuotes_ = false;
};

bool FixFields(Work& work, const FixOptions& options, std::span<const HostFacts> hosts) {
  bool changed = false;
  std::vector<Line>& lines = work.Lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string_view>* rules = work.Reported().At(i + 1);
    if (rules == nullptr) continue;
    RowRepair repair(lines[i].text, options, hosts);
    for (const std::string_view rule : *rules) {
      if (work.Enabled(rule)) repair.Apply(rule);
    }
    std::string repaired = repair.Line();
    if (repaired == lines[i].text) continue;
    lines[i].text = std::move(repaired);
    changed = true;
  }
  return changed;
}

std::size_t LinesChanged(std::string_view before, std::string_view after) {
  const std::vector<Line> a = SplitLines(before), b = SplitLines(after);
  std::size_t changed = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    changed += a[i].text != b[i].text || a[i].end != b[i].end ? 1 : 0;
  }
  return changed;
}

}  // namespace

std::span<const std::string_view> FixableRules() { return kFixable; }

FixResult FixText(std::string_view bytes, std::span<const HostFacts> hosts,
                  const Disabled& disabled, const FixOptions& options) {
  FixResult result;
  result.before = std::string(bytes);
  if (disabled.count(std::string(kUtf16)) == 0) {
    if (std::optional<std::string> utf8 = Utf16ToUtf8(bytes)) {
      result.convertedFrom = *Utf16Name(bytes);
      result.before = std::move(*utf8);
    }
  }
  Work work(result.before, hosts, disabled);
  if (work.Enabled(kNotUtf8) && work.Reported().Any(kNotUtf8)) {
    std::string text = work.Text();
    if (Windows1252ToUtf8(text) != 0) {
      if (result.convertedFrom.empty()) result.convertedFrom = "Windows-1252";
      work.Replace(text);
    }
  }
  const bool fileSeparator = FixFileSeparator(work);
  if (FixRowSeparators(work) || fileSeparator) work.Relint();
  if (FixShiftedColumn(work)) work.Relint();
  if (FixExtraColumn(work)) work.Relint();
  FixFields(work, options, hosts);
  std::string text = work.Text();
  if (result.convertedFrom.empty() && text == bytes) {
    result.text = std::string(bytes);
    return result;
  }
  result.linesChanged = LinesChanged(result.before, text);
  result.text = std::move(text);
  return result;
}

std::string FixDiff(const FixResult& fix, std::string_view path) {
  return LineDiff(SplitLines(fix.before), SplitLines(fix.text), path,
                  std::string(path) + " (fixed)");
}

}  // namespace whatsnew::lint
