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

// The nearest keyword by edit distance (NearestWord), else the longest
// keyword that the value begins with ("macOS", "Windows").
const Keyword* NearestKeyword(std::string_view value, const std::vector<Keyword>& candidates) {
  std::vector<std::string_view> words;
  for (const Keyword& k : candidates) words.push_back(k.word);
  const std::size_t near = NearestWord(value, words);
  if (near < candidates.size()) return &candidates[near];
  const Keyword* best = nullptr;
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
  std::string out;
  for (char c : TrimBlanks(key)) {
    c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (c == 'L' || c == 'I') c = '1';
    if (c == 'O') c = '0';
    if (c == '_') c = '-';
    out += c;
  }
  return out;
}

}  // namespace

std::string KeywordHint(std::string_view value, Column column) {
  const std::string_view trimmed = TrimBlanks(value);
  const std::vector<Keyword> candidates = Candidates(column);
  for (const Keyword& k : candidates) {
    if (!au::EqualsIgnoringCase(trimmed, k.word)) continue;
    if (k.column != column) return BelongsElsewhere(k);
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
  return found == byFolded_.end() || found->second == text ? std::string() : found->second;
}

}  // namespace whatsnew::lint
