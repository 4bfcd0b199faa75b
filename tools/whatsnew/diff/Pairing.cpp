#include "diff/Pairing.h"

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>

#include "ChangeRows.h"
#include "FeatureListDetail.h"
#include "Text.h"
#include "common/Error.h"
#include "common/Utf8.h"
#include "diff/Similarity.h"

namespace whatsnew::diff {
namespace {

namespace ff = zelmwhatsnew::file_format;
using zelmwhatsnew::FeatureListDetail;
using zelmwhatsnew::FeatureListItem;

using zelmwhatsnew::View;

const zelm::UTF8String& Field(const Line& line, const std::string& key) {
  return line.change->GetFields().at(key);
}
const zelm::UTF8String& Message(const Line& line) {
  return Field(line, FeatureListDetail::kKeyDescription);
}
const zelm::UTF8String& IssueKey(const Line& line) {
  return Field(line, FeatureListDetail::kKeyJIRAStoryBugTaskID);
}

// The fields in column order.
const std::array<const std::string*, 10>& FieldKeys() {
  static const std::array<const std::string*, 10> keys = {
      &FeatureListDetail::kKeyVersionAdded,
      &FeatureListDetail::kKeyJIRAEpicID,
      &FeatureListDetail::kKeyJIRAStoryBugTaskID,
      &FeatureListDetail::kKeySalienceOptional,
      &FeatureListDetail::kKeyRequestFeedbackOptional,
      &FeatureListDetail::kKeyRelevantFirstVersionOptional,
      &FeatureListDetail::kKeyRelevantPlatformOptional,
      &FeatureListDetail::kKeyViewMoreURL,
      &FeatureListDetail::kKeySHANum,
      &FeatureListDetail::kKeyDescription};
  return keys;
}

// Calls filed(line, item) for each change row of the text, in file order,
// with the item of the list that the loader files it under (null for a row
// it drops). Rows qualify and are filed as the loader does it.
template <typename Filed>
void ForEachChangeRow(std::string_view text, const zelmwhatsnew::FeatureListData& list,
                      const Filed& filed) {
  const auto& items = list.GetFeatureItems();
  auto lookup = [&items](const zelm::UTF8String& key) -> const FeatureListItem* {
    const auto found = items.find(key);
    return found == items.end() ? nullptr : found->second.get();
  };
  const zelm::UTF8String data(text);
  const ff::Tokenizer rows(data, ff::RowSeparator());
  std::vector<zelm::UTF8String> fields;
  std::size_t line = 0;
  ff::RowKinds kinds;
  for (const zelm::UTF8String& row : rows) {
    ++line;
    ff::SplitFields(row, fields);
    if (kinds.Next(fields) == ff::RowKind::kChange)
      filed(line, ff::FileChangeRow(fields, lookup).item);
  }
}

// Pairs the unpaired lines of OLD and NEW in stages, each by a key that
// both lines must share.
class Pairer {
 public:
  Pairer(const Side& before, const Side& after,
         const std::unordered_map<std::string, std::string>& itemInAfter)
      : before_(before),
        after_(after),
        itemInAfter_(itemInAfter),
        partnerOfBefore_(before.lines.size(), kNone),
        partnerOfAfter_(after.lines.size(), kNone),
        how_(after.lines.size(), PairedBy::kIdentity) {}

  void PairAll() {
    Stage(PairedBy::kIdentity, [](const Line& line, const std::string&) {
      return std::optional<zelmwhatsnew::Guid>(line.seen);
    });
    Stage(PairedBy::kItemAndKey, [](const Line& line, const std::string& item) {
      return NonEmpty(IssueKey(line), item + '\n');
    });
    Stage(PairedBy::kMessage,
          [](const Line& line, const std::string&) { return NonEmpty(Message(line), ""); });
    // Under another item only a similar message makes the same issue key a
    // pair: one issue often has several lines.
    Stage(
        PairedBy::kIssueKey,
        [](const Line& line, const std::string&) { return NonEmpty(IssueKey(line), ""); },
        kSimilarEnough);
    Stage(
        PairedBy::kSimilarMessage,
        [](const Line&, const std::string& item) { return std::optional<std::string>(item); },
        kSimilarEnough);
  }

  std::vector<LinePair> Pairs() const {
    std::vector<LinePair> pairs;
    for (std::size_t j = 0; j < after_.lines.size(); ++j) {
      if (partnerOfAfter_[j] == kNone) continue;
      pairs.push_back({&before_.lines[partnerOfAfter_[j]], &after_.lines[j], how_[j]});
    }
    return pairs;
  }
  std::vector<const Line*> Unpaired(bool before) const {
    const Side& side = before ? before_ : after_;
    const std::vector<std::size_t>& partners = before ? partnerOfBefore_ : partnerOfAfter_;
    std::vector<const Line*> lines;
    for (std::size_t i = 0; i < partners.size(); ++i) {
      if (partners[i] == kNone) lines.push_back(&side.lines[i]);
    }
    return lines;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // How many unpaired lines of OLD a line of NEW is weighed against, and how
  // many entries of a bucket are looked at to find them: a bound on the work
  // per line, whatever the size of the bucket.
  static constexpr std::size_t kCandidates = 32;
  static constexpr std::size_t kScanned = 4 * kCandidates;
  static constexpr double kSimilarEnough = 0.5;

  static std::optional<std::string> NonEmpty(const zelm::UTF8String& text,
                                             const std::string& prefix) {
    if (text.empty()) return std::nullopt;
    return prefix + ToStd(text);
  }

  const std::string& ItemInAfter(const Line& line) const {
    const auto found = itemInAfter_.find(line.item);
    return found == itemInAfter_.end() ? line.item : found->second;
  }

  struct Bucket {
    std::vector<std::size_t> lines;  // of OLD, in file order
    std::size_t first = 0;           // FirstUnpaired: the lines before it are paired
  };

  // key(line, item in NEW) gives the line's bucket, or none to leave it out.
  // Among the candidates of its bucket, a line of NEW takes the one under
  // the same item with the most similar message, when that similarity is at
  // least minimum.
  template <typename Key>
  void Stage(PairedBy how, const Key& key, double minimum = -1) {
    using BucketKey =
        typename std::invoke_result_t<Key, const Line&, const std::string&>::value_type;
    std::unordered_map<BucketKey, Bucket> buckets;
    for (std::size_t i = 0; i < before_.lines.size(); ++i) {
      if (partnerOfBefore_[i] != kNone) continue;
      const Line& line = before_.lines[i];
      if (auto bucket = key(line, ItemInAfter(line))) buckets[*bucket].lines.push_back(i);
    }
    if (buckets.empty()) return;
    for (std::size_t j = 0; j < after_.lines.size(); ++j) {
      if (partnerOfAfter_[j] != kNone) continue;
      const Line& line = after_.lines[j];
      const auto bucket = key(line, line.item);
      if (!bucket) continue;
      const auto found = buckets.find(*bucket);
      if (found == buckets.end()) continue;
      const std::size_t chosen = Choose(found->second, line, how != PairedBy::kIdentity, minimum);
      if (chosen == kNone) continue;
      partnerOfBefore_[chosen] = j;
      partnerOfAfter_[j] = chosen;
      how_[j] = how;
    }
  }

  std::size_t Choose(Bucket& bucket, const Line& line, bool weigh, double minimum) {
    return weigh ? MostSimilarNear(bucket, line, minimum) : FirstUnpaired(bucket);
  }

  std::size_t FirstUnpaired(Bucket& bucket) const {
    while (bucket.first < bucket.lines.size() &&
           partnerOfBefore_[bucket.lines[bucket.first]] != kNone) {
      ++bucket.first;
    }
    return bucket.first < bucket.lines.size() ? bucket.lines[bucket.first] : kNone;
  }

  // Edits are mostly local: the candidates are the unpaired lines of the
  // bucket nearest to the line's place in the file, taken from both sides in
  // turn; the nearer wins a tie. The line's byte pairs are made once, when
  // the first candidate is weighed.
  std::size_t MostSimilarNear(const Bucket& bucket, const Line& line, double minimum) {
    const std::vector<std::size_t>& lines = bucket.lines;
    std::size_t above =
        static_cast<std::size_t>(std::lower_bound(lines.begin(), lines.end(), line.line,
                                                  [this](std::size_t index, std::size_t number) {
                                                    return before_.lines[index].line < number;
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
        linePairs_.Assign(View(Message(line)));
        linePairsMade = true;
      }
      const Line& old = before_.lines[candidate];
      candidatePairs_.Assign(View(Message(old)));
      const double similarity = Similarity(candidatePairs_, linePairs_);
      if (similarity < minimum) continue;
      const double score = similarity + (ItemInAfter(old) == line.item ? 2 : 0);
      if (score > bestScore) {
        best = candidate;
        bestScore = score;
      }
    }
    return best;
  }

  const Side& before_;
  const Side& after_;
  const std::unordered_map<std::string, std::string>& itemInAfter_;
  std::vector<std::size_t> partnerOfBefore_;
  std::vector<std::size_t> partnerOfAfter_;
  std::vector<PairedBy> how_;
  BytePairs linePairs_;       // of the line of NEW being paired
  BytePairs candidatePairs_;  // of the line of OLD being weighed against it
};

// The seen identities of the item's change lines with a message, or the
// rated identities of those with a rating request, in the item's order: what
// the item's own identities are made of.
std::vector<zelmwhatsnew::Guid> Parts(const Side& side, const std::string& key, bool rated) {
  std::vector<zelmwhatsnew::Guid> parts;
  const auto found = side.linesOfItem.find(key);
  if (found == side.linesOfItem.end()) return parts;
  for (std::size_t index : found->second) {
    const Line& line = side.lines[index];
    const std::string& field =
        rated ? FeatureListDetail::kKeyRequestFeedbackOptional : FeatureListDetail::kKeyDescription;
    if (!Field(line, field).empty()) parts.push_back(rated ? line.rated : line.seen);
  }
  return parts;
}

// "change lines" when the parts differ, "order of change lines" when only
// their order does.
void AddPartsReason(const std::vector<zelmwhatsnew::Guid>& before,
                    const std::vector<zelmwhatsnew::Guid>& after, const std::string& what,
                    std::vector<std::string>& reasons) {
  if (before == after) return;
  std::unordered_map<zelmwhatsnew::Guid, std::ptrdiff_t> counts;
  for (const auto& guid : before) ++counts[guid];
  for (const auto& guid : after) --counts[guid];
  const bool reordered = std::all_of(counts.begin(), counts.end(),
                                     [](const auto& entry) { return entry.second == 0; });
  reasons.push_back(reordered ? "order of " + what : what);
}

ItemChange CompareItem(const Side& before, const Side& after, const std::string& beforeKey,
                       const std::string& key) {
  ItemChange change{key, beforeKey, before.items.at(beforeKey), after.items.at(key), {}, {}};
  const FeatureListItem& old = *change.before;
  const FeatureListItem& now = *change.after;
  if (old.GetItemSeenGuid() != now.GetItemSeenGuid()) {
    auto& reasons = change.seenReasons;
    if (beforeKey != key) reasons.push_back("key");
    if (old.GetBetaFeatureInternalKey() != now.GetBetaFeatureInternalKey()) {
      reasons.push_back("beta feature key");
    }
    if (old.GetFeatureName() != now.GetFeatureName()) reasons.push_back("name");
    if (old.GetFeatureDescription() != now.GetFeatureDescription()) {
      reasons.push_back("description");
    }
    if (old.GetFeatureViewMoreURL() != now.GetFeatureViewMoreURL()) {
      reasons.push_back("view-more address");
    }
    if (old.GetFeaturePrefsUI() != now.GetFeaturePrefsUI()) reasons.push_back("preferences page");
    AddPartsReason(Parts(before, beforeKey, false), Parts(after, key, false), "change lines",
                   reasons);
  }
  if (old.GetItemRatedGuid() != now.GetItemRatedGuid()) {
    auto& reasons = change.ratedReasons;
    if (old.GetBetaFeatureInternalKey() != now.GetBetaFeatureInternalKey()) {
      reasons.push_back("beta feature key");
    }
    AddPartsReason(Parts(before, beforeKey, true), Parts(after, key, true), "rating requests",
                   reasons);
  }
  return change;
}

// Items of both files by key; an item whose key differs is paired by its
// beta feature key, as when the registry gives a feature another issue key.
std::unordered_map<std::string, std::string> PairItems(const Side& before, const Side& after) {
  std::unordered_map<std::string, std::string> itemInAfter;
  std::unordered_map<std::string, std::string> afterByBetaKey;
  for (const auto& [key, item] : after.items) {
    if (before.items.count(key) == 0 && !item->GetBetaFeatureInternalKey().empty()) {
      afterByBetaKey.emplace(item->GetBetaFeatureInternalKey(), key);
    }
  }
  for (const auto& [key, item] : before.items) {
    if (after.items.count(key) != 0) {
      itemInAfter.emplace(key, key);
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

void CompareItems(Report& report, const std::unordered_map<std::string, std::string>& itemInAfter) {
  std::unordered_map<std::string, bool> pairedInAfter;
  for (const auto& [beforeKey, key] : itemInAfter) {
    pairedInAfter[key] = true;
    ItemChange change = CompareItem(report.before, report.after, beforeKey, key);
    if (!change.seenReasons.empty() || !change.ratedReasons.empty()) {
      report.items.push_back(std::move(change));
    }
  }
  for (const auto& entry : report.before.items) {
    if (itemInAfter.count(entry.first) == 0) report.removedItems.push_back(entry.first);
  }
  for (const auto& entry : report.after.items) {
    if (pairedInAfter.count(entry.first) == 0) report.addedItems.push_back(entry.first);
  }
  std::sort(report.items.begin(), report.items.end(),
            [](const ItemChange& a, const ItemChange& b) { return a.key < b.key; });
  std::sort(report.addedItems.begin(), report.addedItems.end());
  std::sort(report.removedItems.begin(), report.removedItems.end());
}

}  // namespace

Side Locate(std::string name, std::string_view text, const zelmwhatsnew::FeatureListData& list) {
  Side side;
  side.name = std::move(name);
  std::size_t lines = 0;
  for (const auto& entry : list.GetFeatureItems()) lines += entry.second->GetAllChanges().size();
  side.lines.reserve(lines);
  for (const auto& [key, item] : list.GetFeatureItems()) side.items.emplace(ToStd(key), item.get());
  ForEachChangeRow(text, list, [&side](std::size_t row, const FeatureListItem* item) {
    if (item == nullptr) return;  // dropped by the loader too
    const std::string key = ToStd(item->GetFeatureJiraIDKey());
    std::vector<std::size_t>& filed = side.linesOfItem[key];
    const auto& changes = item->GetAllChanges();
    if (filed.size() >= changes.size()) {
      throw Error(side.name + ":" + std::to_string(row) +
                  ": the loaded list holds no change line for this row");
    }
    const FeatureListDetail& change = *changes[filed.size()];
    filed.push_back(side.lines.size());
    side.lines.push_back(
        {row, key, &change, change.GetChangeSeenGuid(), change.GetChangeRatedGuid()});
  });
  return side;
}

bool Report::IdentitiesChange() const {
  return !changed.empty() || !added.empty() || !removed.empty() || !items.empty() ||
         !addedItems.empty() || !removedItems.empty();
}

Report Compare(Side before, Side after) {
  Report report;
  report.before = std::move(before);
  report.after = std::move(after);
  const auto itemInAfter = PairItems(report.before, report.after);
  Pairer pairer(report.before, report.after, itemInAfter);
  pairer.PairAll();
  for (const LinePair& pair : pairer.Pairs()) {
    const bool same =
        pair.before->seen == pair.after->seen && pair.before->rated == pair.after->rated;
    if (same) {
      ++report.unchanged;
    } else {
      report.changed.push_back(pair);
    }
  }
  report.added = pairer.Unpaired(false);
  report.removed = pairer.Unpaired(true);
  CompareItems(report, itemInAfter);
  return report;
}

bool ItemHasLineWith(const Side& side, const std::string& key, const std::string& field) {
  const auto found = side.linesOfItem.find(key);
  if (found == side.linesOfItem.end()) return false;
  return std::any_of(found->second.begin(), found->second.end(),
                     [&](std::size_t index) { return !Field(side.lines[index], field).empty(); });
}

StateReview ReviewState(Side after, const zelmwhatsnew::GuidSet& seen) {
  StateReview review;
  review.after = std::move(after);
  const Side& side = review.after;
  zelmwhatsnew::GuidSet known;
  for (const Line& line : side.lines) {
    known.insert(line.seen);
    if (!Message(line).empty() && seen.count(line.seen) == 0) review.newLines.push_back(&line);
  }
  for (const auto& [key, item] : side.items) {
    known.insert(item->GetItemSeenGuid());
    known.insert(item->GetItemRatedGuid());
    if (ItemHasLineWith(side, key, FeatureListDetail::kKeyDescription) &&
        !item->ItemHasBeenSeen(seen)) {
      review.newItems.push_back(key);
    }
    if (ItemHasLineWith(side, key, FeatureListDetail::kKeyRequestFeedbackOptional) &&
        !item->ItemHasBeenRated(seen)) {
      review.unrated.push_back(key);
    }
  }
  review.stored = seen.size();
  for (const auto& guid : seen) {
    if (known.count(guid) == 0) review.dead.push_back(ToStd(guid.AsUTF8String()));
  }
  std::sort(review.newItems.begin(), review.newItems.end());
  std::sort(review.unrated.begin(), review.unrated.end());
  std::sort(review.dead.begin(), review.dead.end());
  return review;
}

std::vector<std::string> DifferingFields(const Line& before, const Line& after) {
  std::vector<std::string> fields;
  for (const std::string* key : FieldKeys()) {
    if (Field(before, *key) != Field(after, *key)) fields.push_back(*key);
  }
  return fields;
}

}  // namespace whatsnew::diff
