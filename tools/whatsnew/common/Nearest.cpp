#include "common/Nearest.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "zelmwhatsnew/authoring/FileFormat.h"

namespace whatsnew {
namespace {

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t EditLimit(std::string_view word) { return word.size() <= 4 ? 1 : 2; }

}  // namespace

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         zelmwhatsnew::authoring::EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

namespace {

// The distance when it is at most `limit`, else some larger number: a row
// of the table whose every cell passes the limit, after one that did too,
// is followed by no smaller cell (a cell comes from the row before it, or
// from the one before that by a transposition).
std::size_t DistanceWithin(std::string_view a, std::string_view b, std::size_t limit) {
  // Three rows of the optimal-string-alignment table; on the stack for the
  // short words that hints compare, which are most of the calls.
  constexpr std::size_t kShort = 32;
  std::array<std::size_t, 3 * (kShort + 1)> rows;
  std::vector<std::size_t> heap;
  std::size_t* table = rows.data();
  if (b.size() > kShort) {
    heap.resize(3 * (b.size() + 1));
    table = heap.data();
  }
  std::span<std::size_t> before(table, b.size() + 1), previous(before.end(), b.size() + 1),
      current(previous.end(), b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  bool previousPassed = false;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    std::size_t least = current[0];
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = FoldCase(a[i - 1]) == FoldCase(b[j - 1]);
      current[j] =
          std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && FoldCase(a[i - 1]) == FoldCase(b[j - 2]) &&
          FoldCase(a[i - 2]) == FoldCase(b[j - 1])) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
      least = std::min(least, current[j]);
    }
    if (least > limit && previousPassed) return limit + 1;
    previousPassed = least > limit;
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

}  // namespace

std::size_t EditDistance(std::string_view a, std::string_view b) {
  return DistanceWithin(a, b, a.size() + b.size());
}

std::size_t NearestWord(std::string_view value, std::span<const std::string_view> words) {
  std::size_t best = words.size();
  std::size_t bestDistance = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    // A length that differs by more than the limit is never near: the
    // distance, which costs the product of the lengths, is not needed.
    const std::size_t gap =
        value.size() > word.size() ? value.size() - word.size() : word.size() - value.size();
    if (gap > EditLimit(word)) continue;
    const std::size_t distance = DistanceWithin(value, word, EditLimit(word));
    if (distance <= EditLimit(word) && (best == words.size() || distance < bestDistance)) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace whatsnew
