// whatsnew diff: what an edit of a What's New file does to the users who saw
// it. Users keep what they have seen and rated as content identities, which
// the library computes from the fields; an edit that changes an identity
// makes the line or item new again. Everything here asks the library for the
// identities and never computes one itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zelmwhatsnew/FeatureListData.h"

namespace zelmwhatsnew {
class FeatureListDetail;
}

namespace whatsnew::diff {

// One change line of a loaded list, with the line of the file it came from.
struct Line {
  std::size_t line = 0;  // 1-based; row N of the file is line N
  std::string item;      // the key of the item it is filed under
  const zelmwhatsnew::FeatureListDetail* change = nullptr;
  zelmwhatsnew::Guid seen;
  zelmwhatsnew::Guid rated;
};

// A loaded file: its change lines in file order and its items by key.
struct Side {
  std::string name;
  std::vector<Line> lines;
  std::unordered_map<std::string, const zelmwhatsnew::FeatureListItem*> items;
  std::unordered_map<std::string, std::vector<std::size_t>> linesOfItem;  // in the item's order
};

// Finds the file line of every change line of the list that the library
// loaded from text: the rows are read and filed as the loader files them, so
// the Nth row filed under an item is the item's Nth change line. Throws Error
// when the list does not hold the rows of the text.
Side Locate(std::string name, std::string_view text, const zelmwhatsnew::FeatureListData& list);

// How a line of OLD was paired with a line of NEW, tried in this order: the
// same seen identity; the same item and the same issue key; the same
// message; the same issue key under another item; the most similar message
// under the same item.
enum class PairedBy { kIdentity, kItemAndKey, kMessage, kIssueKey, kSimilarMessage };

struct LinePair {
  const Line* before = nullptr;
  const Line* after = nullptr;
  PairedBy how = PairedBy::kIdentity;
};

// An item of both files whose seen or rated identity differs, with what
// made it differ.
struct ItemChange {
  std::string key;        // in NEW
  std::string beforeKey;  // in OLD; another key when the registry renamed it
  const zelmwhatsnew::FeatureListItem* before = nullptr;
  const zelmwhatsnew::FeatureListItem* after = nullptr;
  std::vector<std::string> seenReasons;   // empty when the seen identity stays
  std::vector<std::string> ratedReasons;  // empty when the rated identity stays
};

struct Report {
  Side before;
  Side after;
  std::size_t unchanged = 0;       // lines that keep both identities
  std::vector<LinePair> changed;   // by the line in NEW
  std::vector<const Line*> added;  // in NEW only, by line
  std::vector<const Line*> removed;
  std::vector<ItemChange> items;  // by key
  std::vector<std::string> addedItems;
  std::vector<std::string> removedItems;

  // Some seen or rated identity differs: a user sees or rates something again.
  bool IdentitiesChange() const;
};

// Pairs the lines and items of OLD and NEW. Linear in the lines: pairs are
// looked up by key, and similar messages are looked for only among a bounded
// number of unpaired lines of the same item.
Report Compare(Side before, Side after);

// What NEW holds for a user whose persisted store lists the identities seen.
struct StateReview {
  Side after;
  std::vector<const Line*> newLines;  // with a message, not seen; by line
  std::vector<std::string> newItems;  // with a line with a message, not seen; by key
  std::vector<std::string> unrated;   // with a rating request, not rated; by key
  std::size_t stored = 0;             // identities in the store
  std::vector<std::string> dead;      // stored identities that match nothing of NEW, sorted
};

StateReview ReviewState(Side after, const zelmwhatsnew::GuidSet& seen);

// Whether a change line of the item with that key has the field (a field
// map key, such as "kDescription") not empty.
bool ItemHasLineWith(const Side& side, const std::string& key, const std::string& field);

// The names of the fields whose stored values differ, as the field map keys
// them ("kDescription"), in column order.
std::vector<std::string> DifferingFields(const Line& before, const Line& after);

}  // namespace whatsnew::diff
