// One side of whatsnew diff: a loaded What's New file as its change lines,
// its items by key and its text, all as the library gives them.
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

// Whether a change line of the item with that key has the column not empty.
bool ItemHasLineWith(const Side& side, std::string_view key, Column column);

}  // namespace whatsnew::diff
