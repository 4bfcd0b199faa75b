/*
 * Scores how alike two texts are by sorting the adjacent byte pairs of each and counting the
 * common ones in a single walk over both sorted lists.
 */
#include "diff/Similarity.h"

#include <algorithm>

namespace whatsnew::diff {

void BytePairs::Assign(std::string_view text) {
  text_ = text;
  text = text.substr(0, kComparedBytes);
  pairs_.clear();
  for (std::size_t i = 1; i < text.size(); ++i) {
    pairs_.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(text[i - 1]) << 8 |
                                                static_cast<unsigned char>(text[i])));
  }
  std::sort(pairs_.begin(), pairs_.end());
}

double Similarity(const BytePairs& a, const BytePairs& b) {
  // Compares the whole texts, not just the compared bytes; long texts that differ only past those
  // still reach 1 through their pairs.
  if (a.Text() == b.Text()) return 1;
  const std::vector<std::uint16_t>& x = a.Pairs();
  const std::vector<std::uint16_t>& y = b.Pairs();
  if (x.empty() || y.empty()) return 0;
  std::size_t shared = 0;
  // A repeated pair counts as often as both sides hold it: "aaa" (aa, aa) against "aa" (aa) shares
  // 1, which gives 2 * 1 / 3.
  for (std::size_t i = 0, j = 0; i < x.size() && j < y.size();) {
    if (x[i] == y[j]) {
      ++shared, ++i, ++j;
    } else if (x[i] < y[j]) {
      ++i;
    } else {
      ++j;
    }
  }
  return 2.0 * static_cast<double>(shared) / static_cast<double>(x.size() + y.size());
}

double Similarity(std::string_view a, std::string_view b) {
  if (a == b) return 1;
  return Similarity(BytePairs(a), BytePairs(b));
}

}  // namespace whatsnew::diff
