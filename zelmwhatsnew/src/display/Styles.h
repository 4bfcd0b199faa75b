// The writer of the display text: appends text and records the style runs
// that cover it.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "zelmwhatsnew/FeatureListData.h"

namespace zelmwhatsnew {

// Appends text to the display text and records style runs just before the
// text they cover. Keeps the UTF-8 length of the text as it grows, so that
// recording a run does not convert the whole text again.
class DisplayWriter {
 public:
  explicit DisplayWriter(StyleMap& styles) : styles_(styles) {}

  void Append(const UTF16String& piece);
  // Records a run over the text that is appended next.
  void Run(StyleID style, const UTF16String& run, int startOffset = 0, int lengthOffset = 0,
           UTF16String target = {});
  // Records a run and appends its text.
  void Styled(StyleID style, const UTF16String& run);

  // A block of text that may still be taken back: DropBlock removes the
  // text and runs written since BeginBlock, KeepBlock keeps them. Runs of a
  // style that the map does not hold yet wait for KeepBlock, which adds them
  // in the order they were recorded, so that the map gains its entries in
  // the same order as if they had gone there at once.
  void BeginBlock();
  void KeepBlock();
  void DropBlock();

  // Where the next text goes: in UTF-16 units and in UTF-8 bytes.
  struct Position {
    std::size_t utf16 = 0;
    std::size_t utf8 = 0;
  };
  Position Here() const { return {text_.size(), utf8Length_}; }

  // Makes room for a text of that many units at once.
  void Reserve(std::size_t units) { text_.reserve(units); }
  UTF16String TakeText() { return std::move(text_); }

 private:
  struct PendingRun {
    StyleID style;
    StyleRun run;
  };

  void Record(StyleID style, std::size_t length, int startOffset, int lengthOffset,
              UTF16String target);
  // Appends a piece whose UTF-8 length is known.
  void AppendMeasured(const UTF16String& piece, std::size_t utf8Length);

  StyleMap& styles_;
  UTF16String text_;
  std::size_t utf8Length_ = 0;
  bool inBlock_ = false;
  std::size_t blockTextSize_ = 0;
  std::size_t blockUTF8Length_ = 0;
  std::vector<PendingRun> pending_;
  // The runs each style held at BeginBlock.
  std::vector<std::pair<std::vector<StyleRun>*, std::size_t>> blockRunCounts_;
};

}  // namespace zelmwhatsnew
