// whatsnew diff: what an edit of a What's New file does to the users who saw
// it. Users keep what they have seen and rated as content identities, which
// the library computes from the fields; an edit that changes an identity
// makes the line or item new again. Everything here asks the library for the
// change lines, their file lines and their identities, and never computes
// one itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/authoring/ChangeLines.h"

namespace whatsnew::diff {

using zelmwhatsnew::authoring::ChangeLine;
using zelmwhatsnew::authoring::Column;

// The key of the item that holds the line.
inline std::string_view ItemOf(const ChangeLine& line) { return line.itemKey; }

// A loaded file: its change lines, its items by key and its text. The views
// point into the list and the text, which outlive the side.
struct Side {
  // Where an item's lines stand in lines: [first, first + count).
  struct Range {
    std::size_t first = 0;
    std::size_t count = 0;
  };

  std::string name;
  std::string_view text;  // the bytes the list was loaded from
  // The rows of text (row N is rows[N - 1]), split when a report names a
  // line or an item: empty when nothing changes.
  std::vector<std::string_view> rows;
  // Item by item, each item's lines in the order of its GetAllChanges(),
  // which is file order; inFileOrder holds their indices by file line.
  std::vector<ChangeLine> lines;
  std::vector<std::size_t> inFileOrder;
  std::unordered_map<std::string_view, const zelmwhatsnew::FeatureListItem*> items;
  std::unordered_map<std::string_view, Range> linesOfItem;  // of the items that have lines
  // The fields of the rows of the lines that a report names, as written in
  // the file (not lower-cased), by file line.
  std::unordered_map<std::uint32_t, std::vector<zelmwhatsnew::UTF8String>> written;

  // The index in lines of the item's GetAllChanges()[index], or kNoLine.
  std::size_t IndexOf(std::string_view item, std::size_t index) const;

  static constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);
};

// The change lines of the list, with the file lines the loader gave them;
// text is the bytes the list was loaded from.
Side MakeSide(std::string name, std::string_view text, const zelmwhatsnew::FeatureListData& list);

// The value of the line's column as the file writes it, or as the line
// stores it when the side holds no written row for it.
std::string_view Written(const Side& side, const ChangeLine& line, Column column);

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

// Pairs the lines and items of OLD and NEW. Linear in the lines: pairs are
// looked up by key, and similar messages are looked for only among a bounded
// number of unpaired lines of the same item.
Report Compare(Side before, Side after);

// What NEW holds for a user whose persisted store lists the identities seen.
struct StateReview {
  Side after;
  std::vector<const ChangeLine*> newLines;  // with a message, not seen; by line
  std::vector<std::string_view> newItems;   // with a line with a message, not seen; by key
  std::vector<std::string_view> unrated;    // with a rating request, not rated; by key
  std::size_t stored = 0;                   // identities in the store
  std::vector<std::string> dead;            // stored identities that match nothing of NEW, sorted
};

StateReview ReviewState(Side after, const zelmwhatsnew::GuidSet& seen);

// Whether a change line of the item with that key has the column not empty.
bool ItemHasLineWith(const Side& side, std::string_view key, Column column);

}  // namespace whatsnew::diff
