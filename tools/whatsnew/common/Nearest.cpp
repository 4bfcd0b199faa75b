#include "common/Nearest.h"

#include <algorithm>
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

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the optimal-string-alignment table.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = FoldCase(a[i - 1]) == FoldCase(b[j - 1]);
      current[j] =
          std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && FoldCase(a[i - 1]) == FoldCase(b[j - 2]) &&
          FoldCase(a[i - 2]) == FoldCase(b[j - 1])) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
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
    const std::size_t distance = EditDistance(value, word);
    if (distance <= EditLimit(word) && (best == words.size() || distance < bestDistance)) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace whatsnew
