/*
 * Guesses what a value that matched nothing was meant to be. KeywordHint trims the value and looks
 * for an exact keyword first, then lets NearestKeyword try a small edit distance and after that a
 * shared beginning. Candidates puts the asked column's keywords in front, and the searches rely on
 * that order. NearKeys uses no distance: its constructor stores the keys under their folded form,
 * and Find folds the query through the same FoldKey, so one hash lookup answers it.
 */
#include "lint/Suggest.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace whatsnew::lint {
namespace {

namespace au = zelmwhatsnew::authoring;
using au::Column;

struct Keyword {
  std::string_view word;
  Column column;
};

// The keywords of the three keyword columns, as the file format lists them:
// saliences, platforms, then the rating keyword.
constexpr auto kKeywords = [] {
  // Sized from the library's lists, so a keyword added to either joins the table by itself; the 1
  // is the rating keyword, which fills the last slot.
  constexpr std::size_t kCount =
      std::size(au::kSalienceKeywords) + std::size(au::kPlatformKeywords) + 1;
  std::array<Keyword, kCount> keywords{};
  std::size_t next = 0;
  for (std::string_view word : au::kSalienceKeywords) keywords[next++] = {word, Column::kSalience};
  for (std::string_view word : au::kPlatformKeywords) {
    keywords[next++] = {word, Column::kRelevantPlatform};
  }
  keywords[next] = {au::kRequestRatingKeyword, Column::kRequestFeedback};
  return keywords;
}();

std::string_view Title(Column column) { return au::InfoOf(column).shortTitle; }

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Cuts spaces and tabs only, and returns a view into the text. A text of nothing but blanks gives
// an empty view.
std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Keywords of the column first, so that they win ties over other columns'.
std::vector<Keyword> Candidates(Column column) {
  std::vector<Keyword> out;
  for (const Keyword& k : kKeywords) {
    if (k.column == column) out.push_back(k);
  }
  for (const Keyword& k : kKeywords) {
    if (k.column != column) out.push_back(k);
  }
  return out;
}

// Short keywords allow one edit, longer ones two: "Wim" is Win, "Lin" is not
// Mac.
std::size_t EditLimit(std::string_view keyword) { return keyword.size() <= 4 ? 1 : 2; }

// The nearest keyword by edit distance within its limit, else the longest
// keyword that the value begins with ("macOS", "Windows").
const Keyword* NearestKeyword(std::string_view value, const std::vector<Keyword>& candidates) {
  const Keyword* best = nullptr;
  std::size_t bestDistance = 0;
  for (const Keyword& k : candidates) {
    // The lengths' difference is the least number of edits possible, so a keyword that fails here
    // needs no table. "macOS" against Mac has a gap of 2 with a limit of 1 and is left to the
    // prefix search below.
    const std::size_t gap =
        value.size() > k.word.size() ? value.size() - k.word.size() : k.word.size() - value.size();
    if (gap > EditLimit(k.word)) continue;
    const std::size_t distance = EditDistance(value, k.word);
    // The strict comparison keeps the earlier candidate on a tie, which is how the column's own
    // keywords win.
    if (distance <= EditLimit(k.word) && (best == nullptr || distance < bestDistance)) {
      best = &k;
      bestDistance = distance;
    }
  }
  if (best != nullptr) return best;
  for (const Keyword& k : candidates) {
    if (StartsWithIgnoringCase(value, k.word) &&
        (best == nullptr || k.word.size() > best->word.size())) {
      best = &k;
    }
  }
  return best;
}

std::string BelongsElsewhere(const Keyword& keyword) {
  return std::string(keyword.word) + " belongs in the " + std::string(Title(keyword.column)) +
         " column";
}

// The folded form of NearKeys.
std::string FoldKey(std::string_view key) {
  // Both sides of a lookup pass through here, so the result is only for comparing: "ZELM-2l01" and
  // "ZELM-2101" both become "ZE1M-2101".
  std::string out;
  for (char c : TrimBlanks(key)) {
    c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    // Relies on the upper-casing above: l and i arrive as L and I.
    if (c == 'L' || c == 'I') c = '1';
    if (c == 'O') c = '0';
    if (c == '_') c = '-';
    out += c;
  }
  return out;
}

}  // namespace

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         au::EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the optimal-string-alignment table.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  // Row 0: turning an empty text into the first j characters of b takes j insertions.
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = FoldCase(a[i - 1]) == FoldCase(b[j - 1]);
      current[j] =
          std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      // Two neighbours swapped count as one edit, taken from two rows up and two columns left.
      // "Mca" against "Mac" costs 1 this way, not 2.
      if (i > 1 && j > 1 && FoldCase(a[i - 1]) == FoldCase(b[j - 2]) &&
          FoldCase(a[i - 2]) == FoldCase(b[j - 1])) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // Rotates the rows without copying: before becomes row i - 1, previous row i, and current the
    // oldest row, which the next round overwrites. The finished row is therefore in previous, also
    // when a is empty and the loop never ran.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::string KeywordHint(std::string_view value, Column column) {
  const std::string_view trimmed = TrimBlanks(value);
  // Must outlive nearest, which points into this vector.
  const std::vector<Keyword> candidates = Candidates(column);
  for (const Keyword& k : candidates) {
    if (!au::EqualsIgnoringCase(trimmed, k.word)) continue;
    if (k.column != column) return BelongsElsewhere(k);
    // Reached for a keyword of the right column. As the caller passes only values that are no
    // keyword there, the trimmed blanks are what made it fail.
    return "the blanks around it count: write " + std::string(k.word);
  }
  const Keyword* nearest = NearestKeyword(trimmed, candidates);
  if (nearest == nullptr) return {};
  std::string hint = "did you mean " + std::string(nearest->word) + "?";
  if (nearest->column != column) {
    hint += " " + std::string(nearest->word) + " belongs in the " +
            std::string(Title(nearest->column)) + " column";
  }
  return hint;
}

NearKeys::NearKeys(std::span<const std::string_view> keys) {
  for (const std::string_view key : keys) {
    auto [entry, added] = byFolded_.emplace(FoldKey(key), std::string(key));
    // Keys that fold alike: the smallest wins, whatever the set's order.
    if (!added && key < entry->second) entry->second = key;
  }
}

std::string NearKeys::Find(std::string_view text) const {
  const auto found = byFolded_.find(FoldKey(text));
  // A text that is itself the stored key gets no hint, since it would only suggest what is already
  // written.
  return found == byFolded_.end() || found->second == text ? std::string() : found->second;
}

}  // namespace whatsnew::lint
