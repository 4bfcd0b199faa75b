#include "diff/Pairing.h"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "common/Utf8.h"
#include "diff/Similarity.h"
#include "zelmwhatsnew/authoring/FileFormat.h"

namespace whatsnew::diff {
namespace {

using zelmwhatsnew::FeatureListItem;
using zelmwhatsnew::Guid;

std::string_view Message(const ChangeLine& line) { return line.Field(Column::kDescription); }
std::string_view IssueKey(const ChangeLine& line) { return line.Field(Column::kIssueKey); }

// The lines of OLD by seen identity, for the first stage of the pairing:
// each identity's lines are taken in file order. An open-addressing table
// of line indices, since there is a line of OLD for nearly every entry.
class IdentityTable {
 public:
  explicit IdentityTable(const Side& side) : side_(side), next_(side.lines.size(), Side::kNoLine) {
    std::size_t size = 2;
    while (size < 2 * side.lines.size()) size *= 2;
    mask_ = size - 1;
    first_.assign(size, Side::kNoLine);
    head_.assign(size, Side::kNoLine);
    // From the last line up, so that each chain runs in file order.
    for (auto i = side.inFileOrder.rbegin(); i != side.inFileOrder.rend(); ++i) {
      const std::size_t slot = SlotOf(side.lines[*i].seen);
      if (first_[slot] == Side::kNoLine) first_[slot] = *i;
      next_[*i] = head_[slot];
      head_[slot] = *i;
    }
  }

  // The first line of OLD with the identity that no earlier Take took, or
  // kNoLine.
  std::size_t Take(const zelmwhatsnew::Guid& seen) {
    const std::size_t slot = SlotOf(seen);
    const std::size_t line = head_[slot];
    if (line != Side::kNoLine) head_[slot] = next_[line];
    return line;
  }

 private:
  // The slot of the identity: where its first line is, or the empty slot
  // where it would be.
  std::size_t SlotOf(const zelmwhatsnew::Guid& seen) const {
    std::size_t slot = std::hash<zelmwhatsnew::Guid>{}(seen)&mask_;
    while (first_[slot] != Side::kNoLine && side_.lines[first_[slot]].seen != seen) {
      slot = (slot + 1) & mask_;
    }
    return slot;
  }

  const Side& side_;
  std::size_t mask_ = 0;
  std::vector<std::size_t> first_;  // by slot: the identity's first line
  std::vector<std::size_t> head_;   // by slot: its first line not yet taken
  std::vector<std::size_t> next_;   // by line: the next line of its identity
};

// Pairs the unpaired lines of OLD and NEW in stages, each by a key that
// both lines must share.
class Pairer {
 public:
  Pairer(const Side& before, const Side& after,
         const std::unordered_map<std::string_view, std::string_view>& itemInAfter)
      : before_(before),
        after_(after),
        itemInAfter_(itemInAfter),
        partnerOfBefore_(before.lines.size(), kNone),
        partnerOfAfter_(after.lines.size(), kNone),
        how_(after.lines.size(), PairedBy::kIdentity) {}

  void PairAll() {
    PairByIdentity();
    Stage(PairedBy::kItemAndKey, [](const ChangeLine& line, std::string_view item) {
      return NonEmpty(IssueKey(line), item);
    });
    Stage(PairedBy::kMessage, [](const ChangeLine& line, std::string_view) {
      return NonEmpty(Message(line), std::nullopt);
    });
    // Under another item only a similar message makes the same issue key a
    // pair: one issue often has several lines.
    Stage(
        PairedBy::kIssueKey,
        [](const ChangeLine& line, std::string_view) {
          return NonEmpty(IssueKey(line), std::nullopt);
        },
        kSimilarEnough);
    Stage(
        PairedBy::kSimilarMessage,
        [](const ChangeLine&, std::string_view item) {
          return std::optional<std::string>(std::string(item));
        },
        kSimilarEnough);
  }

  // The pairs, by the line in NEW.
  std::vector<LinePair> Pairs(bool changed) const {
    std::vector<LinePair> pairs;
    for (const std::size_t j : after_.inFileOrder) {
      const std::size_t i = partnerOfAfter_[j];
      if (i == kNone || Same(before_.lines[i], after_.lines[j]) == changed) continue;
      pairs.push_back({&before_.lines[i], &after_.lines[j], how_[j], {}});
    }
    return pairs;
  }
  std::size_t UnchangedPairs() const {
    std::size_t count = 0;
    for (std::size_t j = 0; j < after_.lines.size(); ++j) {
      const std::size_t i = partnerOfAfter_[j];
      if (i != kNone && Same(before_.lines[i], after_.lines[j])) ++count;
    }
    return count;
  }
  // The lines without a partner, by line.
  std::vector<const ChangeLine*> Unpaired(bool before) const {
    const Side& side = before ? before_ : after_;
    const std::vector<std::size_t>& partners = before ? partnerOfBefore_ : partnerOfAfter_;
    std::vector<const ChangeLine*> lines;
    for (const std::size_t i : side.inFileOrder) {
      if (partners[i] == kNone) lines.push_back(&side.lines[i]);
    }
    return lines;
  }
  std::vector<std::size_t> TakePartnersOfAfter() { return std::move(partnerOfAfter_); }

 private:
  static constexpr std::size_t kNone = Side::kNoLine;
  // How many unpaired lines of OLD a line of NEW is weighed against, and how
  // many entries of a bucket are looked at to find them: a bound on the work
  // per line, whatever the size of the bucket.
  static constexpr std::size_t kCandidates = 32;
  static constexpr std::size_t kScanned = 4 * kCandidates;
  static constexpr double kSimilarEnough = 0.5;

  // The pair keeps both identities.
  static bool Same(const ChangeLine& before, const ChangeLine& after) {
    return before.seen == after.seen && before.rated == after.rated;
  }

  void Pair(std::size_t i, std::size_t j, PairedBy how) {
    partnerOfBefore_[i] = j;
    partnerOfAfter_[j] = i;
    how_[j] = how;
  }

  // Each line of NEW takes the first unpaired line of OLD with its seen
  // identity.
  void PairByIdentity() {
    IdentityTable table(before_);
    for (const std::size_t j : after_.inFileOrder) {
      const std::size_t i = table.Take(after_.lines[j].seen);
      if (i != kNone) Pair(i, j, PairedBy::kIdentity);
    }
  }

  // The text as a bucket key, behind the item's key and a line feed when
  // there is an item; none for an empty text.
  static std::optional<std::string> NonEmpty(std::string_view text,
                                             std::optional<std::string_view> item) {
    if (text.empty()) return std::nullopt;
    std::string key;
    if (item) {
      key.reserve(item->size() + 1 + text.size());
      key.append(*item).push_back('\n');
    }
    key.append(text);
    return key;
  }

  std::string_view ItemInAfter(const ChangeLine& line) const {
    const auto found = itemInAfter_.find(ItemOf(line));
    return found == itemInAfter_.end() ? ItemOf(line) : found->second;
  }

  // key(line, item in NEW) gives the line's bucket, or none to leave it out.
  // Among the candidates of its bucket, a line of NEW takes the one under
  // the same item with the most similar message, when that similarity is at
  // least minimum.
  template <typename Key>
  void Stage(PairedBy how, const Key& key, double minimum = -1) {
    using BucketKey =
        typename std::invoke_result_t<Key, const ChangeLine&, std::string_view>::value_type;
    std::unordered_map<BucketKey, std::vector<std::size_t>> buckets;  // lines of OLD, by line
    for (const std::size_t i : before_.inFileOrder) {
      if (partnerOfBefore_[i] != kNone) continue;
      const ChangeLine& line = before_.lines[i];
      if (auto bucket = key(line, ItemInAfter(line))) buckets[*bucket].push_back(i);
    }
    if (buckets.empty()) return;
    for (const std::size_t j : after_.inFileOrder) {
      if (partnerOfAfter_[j] != kNone) continue;
      const ChangeLine& line = after_.lines[j];
      const auto bucket = key(line, ItemOf(line));
      if (!bucket) continue;
      const auto found = buckets.find(*bucket);
      if (found == buckets.end()) continue;
      const std::size_t chosen = MostSimilarNear(found->second, line, minimum);
      if (chosen != kNone) Pair(chosen, j, how);
    }
  }

  // Edits are mostly local: the candidates are the unpaired lines of the
  // bucket nearest to the line's place in the file, taken from both sides in
  // turn; the nearer wins a tie. The line's byte pairs are made once, when
  // the first candidate is weighed.
  std::size_t MostSimilarNear(const std::vector<std::size_t>& lines, const ChangeLine& line,
                              double minimum) {
    std::size_t above =
        static_cast<std::size_t>(std::lower_bound(lines.begin(), lines.end(), line.fileLine,
                                                  [this](std::size_t index, std::uint32_t number) {
                                                    return before_.lines[index].fileLine < number;
                                                  }) -
                                 lines.begin());
    std::size_t below = above;
    std::size_t best = kNone;
    double bestScore = minimum;
    std::size_t weighed = 0;
    bool linePairsMade = false;
    for (std::size_t scanned = 0; scanned < kScanned && weighed < kCandidates; ++scanned) {
      const bool up = above < lines.size() && (below == 0 || scanned % 2 == 0);
      if (!up && below == 0) break;
      const std::size_t candidate = up ? lines[above++] : lines[--below];
      if (partnerOfBefore_[candidate] != kNone) continue;
      ++weighed;
      if (!linePairsMade) {
        linePairs_.Assign(Message(line));
        linePairsMade = true;
      }
      const ChangeLine& old = before_.lines[candidate];
      candidatePairs_.Assign(Message(old));
      const double similarity = Similarity(candidatePairs_, linePairs_);
      if (similarity < minimum) continue;
      const double score = similarity + (ItemInAfter(old) == ItemOf(line) ? 2 : 0);
      if (score > bestScore) {
        best = candidate;
        bestScore = score;
      }
    }
    return best;
  }

  const Side& before_;
  const Side& after_;
  const std::unordered_map<std::string_view, std::string_view>& itemInAfter_;
  std::vector<std::size_t> partnerOfBefore_;
  std::vector<std::size_t> partnerOfAfter_;
  std::vector<PairedBy> how_;
  BytePairs linePairs_;       // of the line of NEW being paired
  BytePairs candidatePairs_;  // of the line of OLD being weighed against it
};

// The seen identities of the item's change lines with a message, or the
// rated identities of those with a rating request, in the item's order: what
// the item's own identities are made of.
std::vector<Guid> Parts(const Side& side, std::string_view key, bool rated) {
  std::vector<Guid> parts;
  const auto found = side.linesOfItem.find(key);
  if (found == side.linesOfItem.end()) return parts;
  const Column column = rated ? Column::kRequestFeedback : Column::kDescription;
  const Side::Range range = found->second;
  for (std::size_t index = range.first; index < range.first + range.count; ++index) {
    const ChangeLine& line = side.lines[index];
    if (!line.Field(column).empty()) parts.push_back(rated ? line.rated : line.seen);
  }
  return parts;
}

// "change lines" when the parts differ, "order of change lines" when only
// their order does.
void AddPartsReason(const std::vector<Guid>& before, const std::vector<Guid>& after,
                    const std::string& what, std::vector<std::string>& reasons) {
  if (before == after) return;
  std::unordered_map<Guid, std::ptrdiff_t> counts;
  for (const auto& guid : before) ++counts[guid];
  for (const auto& guid : after) --counts[guid];
  const bool reordered = std::all_of(counts.begin(), counts.end(),
                                     [](const auto& entry) { return entry.second == 0; });
  reasons.push_back(reordered ? "order of " + what : what);
}

// The item's own fields that enter its seen identity, named as the reasons
// name them; the beta feature key enters its rated identity too.
std::vector<ItemFieldChange> DifferingFields(const FeatureListItem& old,
                                             const FeatureListItem& now) {
  const std::pair<std::string_view, std::string (*)(const FeatureListItem&)> fields[] = {
      {"key", [](const FeatureListItem& item) { return ToStd(item.GetFeatureJiraIDKey()); }},
      {"beta feature key",
       [](const FeatureListItem& item) { return item.GetBetaFeatureInternalKey(); }},
      {"name", [](const FeatureListItem& item) { return ToStd(item.GetFeatureName()); }},
      {"description",
       [](const FeatureListItem& item) { return ToStd(item.GetFeatureDescription()); }},
      {"view-more address",
       [](const FeatureListItem& item) { return ToStd(item.GetFeatureViewMoreURL()); }},
      {"preferences page",
       [](const FeatureListItem& item) { return ToStd(item.GetFeaturePrefsUI()); }},
  };
  std::vector<ItemFieldChange> changes;
  for (const auto& [field, value] : fields) {
    std::string before = value(old);
    std::string after = value(now);
    if (before != after) changes.push_back({field, std::move(before), std::move(after)});
  }
  return changes;
}

ItemChange CompareItem(const Side& before, const Side& after, std::string_view beforeKey,
                       std::string_view key) {
  ItemChange change{key, beforeKey, before.items.at(beforeKey), after.items.at(key), {}, {}, {}};
  const FeatureListItem& old = *change.before;
  const FeatureListItem& now = *change.after;
  const bool seenChanges = old.GetItemSeenGuid() != now.GetItemSeenGuid();
  const bool ratedChanges = old.GetItemRatedGuid() != now.GetItemRatedGuid();
  if (!seenChanges && !ratedChanges) return change;
  change.fields = DifferingFields(old, now);
  const auto differs = [&change](std::string_view field) {
    return std::any_of(change.fields.begin(), change.fields.end(),
                       [field](const ItemFieldChange& each) { return each.field == field; });
  };
  if (seenChanges) {
    auto& reasons = change.seenReasons;
    for (const ItemFieldChange& field : change.fields) reasons.emplace_back(field.field);
    AddPartsReason(Parts(before, beforeKey, false), Parts(after, key, false), "change lines",
                   reasons);
  }
  if (ratedChanges) {
    auto& reasons = change.ratedReasons;
    if (differs("beta feature key")) reasons.push_back("beta feature key");
    AddPartsReason(Parts(before, beforeKey, true), Parts(after, key, true), "rating requests",
                   reasons);
  }
  return change;
}

// Items of both files by key; an item whose key differs is paired by its
// beta feature key, as when the registry gives a feature another issue key.
std::unordered_map<std::string_view, std::string_view> PairItems(const Side& before,
                                                                 const Side& after) {
  std::unordered_map<std::string_view, std::string_view> itemInAfter;
  std::unordered_map<std::string, std::string_view> afterByBetaKey;
  for (const auto& [key, item] : after.items) {
    if (before.items.count(key) == 0 && !item->GetBetaFeatureInternalKey().empty()) {
      afterByBetaKey.emplace(item->GetBetaFeatureInternalKey(), key);
    }
  }
  for (const auto& [key, item] : before.items) {
    const auto same = after.items.find(key);
    if (same != after.items.end()) {
      itemInAfter.emplace(key, same->first);
      continue;
    }
    const auto found = afterByBetaKey.find(item->GetBetaFeatureInternalKey());
    if (found != afterByBetaKey.end()) {
      itemInAfter.emplace(key, found->second);
      afterByBetaKey.erase(found);
    }
  }
  return itemInAfter;
}

// Reads the fields of the lines' rows into side.written.
void KeepRows(Side& side, const std::vector<const ChangeLine*>& lines) {
  for (const ChangeLine* line : lines) {
    if (line->fileLine == 0 || line->fileLine > side.rows.size()) continue;
    side.written.emplace(line->fileLine,
                         zelmwhatsnew::authoring::SplitFields(side.rows[line->fileLine - 1]));
  }
}

// Splits the rows of both files, when anything changes, and keeps the
// written fields of the lines that the report names and the columns in
// which each changed pair differs.
void KeepWrittenRows(Report& report) {
  if (!report.IdentitiesChange()) return;
  report.before.rows = zelmwhatsnew::authoring::SplitRows(report.before.text);
  report.after.rows = zelmwhatsnew::authoring::SplitRows(report.after.text);
  std::vector<const ChangeLine*> before = report.removed;
  std::vector<const ChangeLine*> after = report.added;
  for (const LinePair& pair : report.changed) {
    before.push_back(pair.before);
    after.push_back(pair.after);
  }
  KeepRows(report.before, before);
  KeepRows(report.after, after);
  for (LinePair& pair : report.changed) {
    for (const auto& info : zelmwhatsnew::authoring::kColumns) {
      if (pair.before->Field(info.column) == pair.after->Field(info.column)) continue;
      pair.columns.push_back({info.column,
                              std::string(Written(report.before, *pair.before, info.column)),
                              std::string(Written(report.after, *pair.after, info.column))});
    }
  }
}

void CompareItems(Report& report,
                  const std::unordered_map<std::string_view, std::string_view>& itemInAfter) {
  for (const auto& [beforeKey, key] : itemInAfter) {
    report.itemInBefore.emplace(key, beforeKey);
    ItemChange change = CompareItem(report.before, report.after, beforeKey, key);
    if (!change.seenReasons.empty() || !change.ratedReasons.empty()) {
      report.items.push_back(std::move(change));
    }
  }
  for (const auto& entry : report.before.items) {
    if (itemInAfter.count(entry.first) == 0) report.removedItems.push_back(entry.first);
  }
  for (const auto& entry : report.after.items) {
    if (report.itemInBefore.count(entry.first) == 0) report.addedItems.push_back(entry.first);
  }
  std::sort(report.items.begin(), report.items.end(),
            [](const ItemChange& a, const ItemChange& b) { return a.key < b.key; });
  std::sort(report.addedItems.begin(), report.addedItems.end());
  std::sort(report.removedItems.begin(), report.removedItems.end());
}

}  // namespace

Report Compare(Side before, Side after) {
  Report report;
  report.before = std::move(before);
  report.after = std::move(after);
  const auto itemInAfter = PairItems(report.before, report.after);
  Pairer pairer(report.before, report.after, itemInAfter);
  pairer.PairAll();
  report.unchanged = pairer.UnchangedPairs();
  report.changed = pairer.Pairs(true);
  report.added = pairer.Unpaired(false);
  report.removed = pairer.Unpaired(true);
  report.partnerOfAfter = pairer.TakePartnersOfAfter();
  CompareItems(report, itemInAfter);
  KeepWrittenRows(report);
  return report;
}

}  // namespace whatsnew::diff
