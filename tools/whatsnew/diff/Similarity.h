// How alike two messages are: the measure by which whatsnew diff pairs a
// line of OLD with the line of NEW whose message was edited.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace whatsnew::diff {

// The pairs of adjacent bytes of a text's first kComparedBytes bytes,
// sorted: what Similarity compares. A text weighed against many others has
// its pairs made once.
class BytePairs {
 public:
  static constexpr std::size_t kComparedBytes = 512;

  BytePairs() = default;
  explicit BytePairs(std::string_view text) { Assign(text); }

  // The pairs of another text, made in the room of the last ones. The text
  // must outlive them.
  void Assign(std::string_view text);

  std::string_view Text() const { return text_; }
  const std::vector<std::uint16_t>& Pairs() const { return pairs_; }

 private:
  std::string_view text_;
  std::vector<std::uint16_t> pairs_;
};

// Dice similarity of the byte pairs of two texts, from 0 to 1: twice the
// pairs they share over the pairs of both. Equal texts are 1, also when
// they have no pair; otherwise a text of fewer than two bytes is 0.
double Similarity(const BytePairs& a, const BytePairs& b);
double Similarity(std::string_view a, std::string_view b);

}  // namespace whatsnew::diff
