// Hints for values that are almost right: the keyword a value was probably
// meant to be, and the item key an unknown grouping ID resembles.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/Nearest.h"
#include "zelmwhatsnew/authoring/FileFormat.h"

namespace whatsnew::lint {

// For a value of the Salience or the Only Relevant Platform column that is
// no keyword of that column: "did you mean Headline?" for a near miss (a
// small edit distance, ignoring case, or the keyword followed by more, as in
// "macOS"), "the blanks around it count: write Mac" for a keyword with
// blanks, "it belongs in the Ask User For Rating column" for a keyword of
// another column. Empty when nothing is near.
std::string KeywordHint(std::string_view value, zelmwhatsnew::authoring::Column column);

// The matching the readers of profiles share (common/Nearest.h).
using whatsnew::EditDistance;
using whatsnew::StartsWithIgnoringCase;

// Item keys by a folded form in which letter case, blanks around the key,
// '_' for '-' and the look-alikes l/I for 1 and O for 0 do not count, so
// that "ZELM-2l01" finds "ZELM-2101". One lookup per query.
class NearKeys {
 public:
  explicit NearKeys(std::span<const std::string_view> keys);
  // The item key that folds like the text, or "" when there is none.
  std::string Find(std::string_view text) const;

 private:
  std::unordered_map<std::string, std::string> byFolded_;
};

}  // namespace whatsnew::lint
