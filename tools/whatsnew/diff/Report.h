// What whatsnew diff found between OLD and NEW: the pairs of lines and
// items, what is new or gone, and which identities differ.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "diff/Side.h"

namespace whatsnew::diff {

// How a line of OLD was paired with a line of NEW, tried in this order: the
// same seen identity; the same item and the same issue key; the same
// message; the same issue key under another item; the most similar message
// under the same item.
enum class PairedBy { kIdentity, kItemAndKey, kMessage, kIssueKey, kSimilarMessage };

// A column whose stored value differs between a line of OLD and its
// partner, with both values as written.
struct ColumnChange {
  Column column;
  std::string before;
  std::string after;
};

struct LinePair {
  const ChangeLine* before = nullptr;
  const ChangeLine* after = nullptr;
  PairedBy how = PairedBy::kIdentity;
  std::vector<ColumnChange> columns;  // of a changed pair, in column order
};

// A field of an item that differs between OLD and NEW: "key", "beta feature
// key", "name", "description", "view-more address" or "preferences page".
struct ItemFieldChange {
  std::string_view field;
  std::string before;
  std::string after;
};

// An item of both files whose seen or rated identity differs, with what
// made it differ.
struct ItemChange {
  std::string_view key;        // in NEW
  std::string_view beforeKey;  // in OLD; another key when the registry renamed it
  const zelmwhatsnew::FeatureListItem* before = nullptr;
  const zelmwhatsnew::FeatureListItem* after = nullptr;
  std::vector<std::string> seenReasons;   // empty when the seen identity stays
  std::vector<std::string> ratedReasons;  // empty when the rated identity stays
  std::vector<ItemFieldChange> fields;    // the item's own fields that differ
};

struct Report {
  Side before;
  Side after;
  std::size_t unchanged = 0;               // lines that keep both identities
  std::vector<LinePair> changed;           // by the line in NEW
  std::vector<const ChangeLine*> added;    // in NEW only, by line
  std::vector<const ChangeLine*> removed;  // in OLD only, by line
  std::vector<ItemChange> items;           // by key
  std::vector<std::string_view> addedItems;
  std::vector<std::string_view> removedItems;
  // The partner in OLD of each line of NEW, by index (Side::kNoLine for an
  // added line), and the key in OLD of each item of NEW that has a partner.
  std::vector<std::size_t> partnerOfAfter;
  std::unordered_map<std::string_view, std::string_view> itemInBefore;

  // Some seen or rated identity differs: a user sees or rates something again.
  bool IdentitiesChange() const;
};

}  // namespace whatsnew::diff
