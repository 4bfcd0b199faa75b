// The pieces of the display text: working texts, links and annotations of
// the internal view, and the writer that appends text with its style runs.
#pragma once

#include <cstdlib>
#include <vector>

#include "list/FeatureListDetail.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/authoring/DisplayMap.h"

namespace zelmwhatsnew {

// The texts every display call resolves once, at its start.
struct WorkingTexts {
  UTF16String unlocked;
  UTF16String torvaOnly;
  UTF16String tab;
  UTF16String marker;
  UTF16String newline;
  UTF16String open;           // two U+FEFF: the opening of a description line
  UTF16String changeOpening;  // tab, marker, tab: the opening of a change line
  UTF8String platformTemplate;
  UTF16String versionAddedTemplate;
  UTF16String versionRangeTemplate;
  UTF16String issueKeyTemplate;
  UTF16String separatorBlock;  // newline, separator, newline; empty for no separator

  static WorkingTexts Resolve(const UTF16String& separator);
};

// Where the links of the internal view and the opted-out message point, and
// which issue keys get links. Host settings, read from the debug database
// with built-in defaults.
struct LinkSettings {
  UTF16String issueLinkBase;
  UTF16String commitLinkBase;
  UTF16String privacyPageAddress;
  UTF16String issueKeyPrefix;  // upper-cased; keys that begin with it get links

  static LinkSettings Read();
};

// A link text with its address; both empty for no link.
struct Link {
  UTF16String text;
  UTF16String address;
};

// The issue link of an issue key: in the internal view, for non-empty keys
// that begin with the issue-key prefix once both are upper-cased, the key
// text " KEY" and the issue address.
Link IssueLink(std::string_view issueKey, bool internalView, const WorkingTexts& texts,
               const LinkSettings& links);
// The commit link of a change-list ID: " " and its first seven characters,
// and the commit address of the whole ID. No link for an empty ID.
Link CommitLink(std::string_view changeListID, const LinkSettings& links);
// The review annotations of a change line of the item with the given key, in
// their order; fields are the change line's.
std::vector<UTF16String> ReviewAnnotations(const FeatureListDetail& change,
                                           const FeatureListDetail::Fields& fields,
                                           const UTF8String& itemKey);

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

// Fills a display map as the display writes: an item from the start of its
// block, a change line from its opening; each ends where its last line ends,
// before the line break. Entries of a block that the display drops go too.
class DisplayMapper {
 public:
  DisplayMapper(authoring::DisplayMap& map, const DisplayWriter& writer);

  void BeginItem(const UTF8String& key);
  void KeepItem();
  void DropItem();
  void BeginChange(std::size_t index, std::uint32_t fileLine);
  // A line of the item ends here, before its line break.
  void EndLine();

 private:
  static authoring::DisplaySpan Span(DisplayWriter::Position from, DisplayWriter::Position to);

  authoring::DisplayMap& map_;
  const DisplayWriter& writer_;
  authoring::DisplayedItem item_;
  DisplayWriter::Position itemStart_;
  DisplayWriter::Position lineEnd_;
  DisplayWriter::Position changeStart_;
  bool inChange_ = false;
};

// The lines of one shown item. A mapper, when given, learns where each
// line ends.
class ItemLines {
 public:
  ItemLines(DisplayWriter& writer, const WorkingTexts& texts, const LinkSettings& links,
            bool internalView, DisplayMapper* mapper = nullptr)
      : writer_(writer),
        texts_(texts),
        links_(links),
        internalView_(internalView),
        mapper_(mapper) {}

  // The name as shown: the resolved name, or the key when that is empty.
  static UTF16String DisplayName(const FeatureListItem& item);
  UTF16String StatusLabel(const FeatureListItem& item) const;

  void WriteHeadline(const FeatureListItem& item, const UTF16String& name);
  void WriteDescription(const FeatureListItem& item, const UTF16String& description);
  // A shown change line with its fields.
  void WriteChange(const FeatureListItem& item, const FeatureListDetail& change,
                   const FeatureListDetail::Fields& fields) {
    WriteChangeText(item, change, fields);
    AppendLineBreak();
  }
  // The same in two steps, for a caller that tells a mapper where the line
  // ends: the line without its line break, then the line break.
  void WriteChangeText(const FeatureListItem& item, const FeatureListDetail& change,
                       const FeatureListDetail::Fields& fields);
  void AppendLineBreak() { writer_.Append(texts_.newline); }

 private:
  // Appends the line break that ends a line, telling the mapper first.
  void EndLine() {
    if (mapper_ != nullptr) [[unlikely]]
      mapper_->EndLine();
    writer_.Append(texts_.newline);
  }

  UTF16String PlatformText(const FeatureListDetail::Fields& fields) const;
  UTF16String VersionText(const FeatureListDetail::Fields& fields) const;

  DisplayWriter& writer_;
  const WorkingTexts& texts_;
  const LinkSettings& links_;
  bool internalView_;
  DisplayMapper* mapper_;
};

}  // namespace zelmwhatsnew
