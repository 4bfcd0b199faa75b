// Style runs of the display text and the layout constants for the host's view.
#include "display/Styles.h"

#include "zelmcore/Strings.h"
#include "zelmwhatsnew/WhatsNew.h"

namespace zelmwhatsnew {

const float kFontSize_Title = 28.0F;
const float kFontSize_Header = 18.0F;
const float kFontSize_Buttons = 20.0F;
const float kFontSize_Normal = 18.0F;
const float kFontSize_NormalSmall = 16.0F;
const float kFontSize_HotSpot = 16.0F;
const float kFontSize_HotSpotCopy = 16.0F;
const int kTabWidth = 6;
const int kRightMargin = 26;

namespace {

StyleRun MakeRun(std::size_t start, std::size_t length, int startOffset, int lengthOffset,
                 UTF16String target) {
  return {{static_cast<std::int32_t>(static_cast<std::int64_t>(start) + startOffset),
           static_cast<std::int32_t>(static_cast<std::int64_t>(length) + lengthOffset)},
          std::move(target)};
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void FeatureListData::CaptureStyle(StyleID style, const UTF16String& text, const UTF16String& run,
                                   int startOffset, int lengthOffset, const UTF16String& target,
                                   StyleMap& styleMap) const {
  styleMap[style].push_back(MakeRun(zelm::UTF8LengthOf(text), zelm::UTF8LengthOf(run), startOffset,
                                    lengthOffset, target));
}

// The UTF-8 length of the text grows by that of each piece, except where an
// unpaired high surrogate at the end meets a low surrogate at the start of
// the piece: the two then form one four-byte character instead of two
// three-byte replacement characters.
void DisplayWriter::Append(const UTF16String& piece) {
  AppendMeasured(piece, zelm::UTF8LengthOf(piece));
}

// Each styled piece is measured once, for its run and for the text.
void DisplayWriter::Styled(StyleID style, const UTF16String& run) {
  const std::size_t length = zelm::UTF8LengthOf(run);
  Record(style, length, 0, 0, {});
  AppendMeasured(run, length);
}

void DisplayWriter::AppendMeasured(const UTF16String& piece, std::size_t utf8Length) {
  if (piece.empty()) return;
  utf8Length_ += utf8Length;
  if (!text_.empty() && IsHighSurrogate(text_.back()) && IsLowSurrogate(piece.front())) {
    utf8Length_ -= 2;
  }
  text_ += piece;
}

void DisplayWriter::Record(StyleID style, std::size_t length, int startOffset, int lengthOffset,
                           UTF16String target) {
  StyleRun run = MakeRun(utf8Length_, length, startOffset, lengthOffset, std::move(target));
  if (!inBlock_) {
    styles_[style].push_back(std::move(run));
    return;
  }
  const auto found = styles_.find(style);
  if (found != styles_.end()) {
    found->second.push_back(std::move(run));
  } else {
    pending_.push_back({style, std::move(run)});
  }
}

void DisplayWriter::BeginBlock() {
  inBlock_ = true;
  blockTextSize_ = text_.size();
  blockUTF8Length_ = utf8Length_;
  blockRunCounts_.clear();
  for (auto& [style, runs] : styles_) blockRunCounts_.emplace_back(&runs, runs.size());
}

void DisplayWriter::KeepBlock() {
  for (PendingRun& pending : pending_) styles_[pending.style].push_back(std::move(pending.run));
  pending_.clear();
  inBlock_ = false;
}

void DisplayWriter::DropBlock() {
  text_.resize(blockTextSize_);
  utf8Length_ = blockUTF8Length_;
  for (auto [runs, count] : blockRunCounts_) runs->erase(runs->begin() + count, runs->end());
  pending_.clear();
  inBlock_ = false;
}

void DisplayWriter::Run(StyleID style, const UTF16String& run, int startOffset, int lengthOffset,
                        UTF16String target) {
  Record(style, zelm::UTF8LengthOf(run), startOffset, lengthOffset, std::move(target));
}

}  // namespace zelmwhatsnew
