#include "diff/Side.h"

#include <algorithm>

namespace whatsnew::diff {
namespace {

// The indices of the lines in the order of their file lines, in linear
// time: a file line is the number of a row of the file, so there are no
// more of them than rows.
std::vector<std::size_t> InFileOrder(const std::vector<ChangeLine>& lines) {
  std::uint32_t last = 0;
  for (const ChangeLine& line : lines) last = std::max(last, line.fileLine);
  std::vector<std::size_t> next(std::size_t{last} + 2, 0);
  for (const ChangeLine& line : lines) ++next[std::size_t{line.fileLine} + 1];
  for (std::size_t i = 1; i < next.size(); ++i) next[i] += next[i - 1];
  std::vector<std::size_t> order(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) order[next[lines[i].fileLine]++] = i;
  return order;
}

}  // namespace

std::size_t Side::IndexOf(std::string_view item, std::size_t index) const {
  const auto found = linesOfItem.find(item);
  if (found == linesOfItem.end() || index >= found->second.count) return kNoLine;
  return found->second.first + index;
}

Side MakeSide(std::string name, std::string_view text, const zelmwhatsnew::FeatureListData& list) {
  Side side;
  side.name = std::move(name);
  side.text = text;
  for (const auto& [key, item] : list.GetFeatureItems()) side.items.emplace(key, item.get());
  // Item by item, so that the lines of an item stand together.
  side.lines = zelmwhatsnew::authoring::ChangeLinesOf(list);
  Side::Range* range = nullptr;
  for (std::size_t i = 0; i < side.lines.size(); ++i) {
    if (range == nullptr || side.lines[i].index == 0) {
      range = &side.linesOfItem[side.items.find(ItemOf(side.lines[i]))->first];
      range->first = i;
    }
    ++range->count;
  }
  side.inFileOrder = InFileOrder(side.lines);
  return side;
}

std::string_view Written(const Side& side, const ChangeLine& line, Column column) {
  const auto found = side.written.find(line.fileLine);
  const auto index = static_cast<std::size_t>(column);
  if (found == side.written.end() || index >= found->second.size()) return line.Field(column);
  return found->second[index];
}

bool ItemHasLineWith(const Side& side, std::string_view key, Column column) {
  const auto found = side.linesOfItem.find(key);
  if (found == side.linesOfItem.end()) return false;
  const Side::Range range = found->second;
  for (std::size_t index = range.first; index < range.first + range.count; ++index) {
    if (!side.lines[index].Field(column).empty()) return true;
  }
  return false;
}

}  // namespace whatsnew::diff
