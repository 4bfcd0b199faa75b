// The lines of a shown item: the working texts every display resolves once,
// the writer of an item's headline, description and change lines, and the
// mapper that records where the display put each item and change line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "display/Annotations.h"
#include "display/Styles.h"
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
