// Near misses of a word among known ones, for the "did you mean" hints of
// lint and of the readers of profiles.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace whatsnew {

// The text begins with the prefix, ignoring letter case as the file's
// keyword tests do.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// Edit distance with adjacent transpositions, ignoring ASCII letter case.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The index in words of the word nearest to value by EditDistance, within
// that word's limit: one edit for a word of up to four letters ("Wim" is
// Win, "Lin" is not Mac), two for a longer one. The first of equally near
// words wins; words.size() when none is near.
std::size_t NearestWord(std::string_view value, std::span<const std::string_view> words);

}  // namespace whatsnew
