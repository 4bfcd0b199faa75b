#include "lint/Suggest.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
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

// Cuts spaces and tabs only, and returns a view into the text. A text of nothing but blanks gives
// an empty view.
std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The keywords for a value of one column: those of the column first, so
// that they win ties over other columns', and their words alone.
struct Candidates {
  explicit Candidates(Column column) {
    for (const Keyword& k : kKeywords) {
      if (k.column == column) keywords.push_back(k);
    }
    for (const Keyword& k : kKeywords) {
      if (k.column != column) keywords.push_back(k);
    }
    for (const Keyword& k : keywords) words.push_back(k.word);
  }
  std::vector<Keyword> keywords;
  std::vector<std::string_view> words;
};

// Made once for each column, since a file may ask for a hint on every row.
const Candidates& CandidatesOf(Column column) {
  static const Candidates salience(Column::kSalience);
  static const Candidates platform(Column::kRelevantPlatform);
  static const Candidates rating(Column::kRequestFeedback);
  if (column == Column::kSalience) return salience;
  if (column == Column::kRelevantPlatform) return platform;
  if (column == Column::kRequestFeedback) return rating;
  static thread_local std::optional<Candidates> other;
  other.emplace(column);
  return *other;
}

// The nearest keyword by edit distance (NearestWord), else the longest
// keyword that the value begins with ("macOS", "Windows").
const Keyword* NearestKeyword(std::string_view value, const Candidates& from) {
  const std::vector<Keyword>& candidates = from.keywords;
  const std::size_t near = NearestWord(value, from.words);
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

// The hint of a value, found anew.
std::string FindKeywordHint(std::string_view value, Column column);

}  // namespace

// A file tends to repeat its few wrong values on many rows: the hints of
// the last values asked are kept, up to a bound, so that a value costs its
// search once.
std::string KeywordHint(std::string_view value, Column column) {
  constexpr std::size_t kRemembered = 256;
  struct Key {
    std::string value;
    Column column;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    std::size_t operator()(const Key& key) const {
      return std::hash<std::string>()(key.value) ^ static_cast<std::size_t>(key.column);
    }
  };
  thread_local std::unordered_map<Key, std::string, Hash> remembered;
  Key key{std::string(value), column};
  const auto found = remembered.find(key);
  if (found != remembered.end()) return found->second;
  std::string hint = FindKeywordHint(value, column);
  if (remembered.size() == kRemembered) remembered.clear();
  remembered.emplace(std::move(key), hint);
  return hint;
}

namespace {

std::string FindKeywordHint(std::string_view value, Column column) {
  const std::string_view trimmed = TrimBlanks(value);
  const Candidates& from = CandidatesOf(column);
  for (const Keyword& k : from.keywords) {
    if (!au::EqualsIgnoringCase(trimmed, k.word)) continue;
    if (k.column != column) return BelongsElsewhere(k);
    return "the blanks around it count: write " + std::string(k.word);
  }
  const Keyword* nearest = NearestKeyword(trimmed, from);
  if (nearest == nullptr) return {};
  // Appended a piece at a time: GCC 12 warns (-Wrestrict) of a chain of +
  // on temporaries here once inlined.
  std::string hint = "did you mean ";
  hint += nearest->word;
  hint += '?';
  if (nearest->column != column) {
    hint += ' ';
    hint += nearest->word;
    hint += " belongs in the ";
    hint += Title(nearest->column);
    hint += " column";
  }
  return hint;
}

}  // namespace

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
