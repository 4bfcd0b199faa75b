// The display text: heading, one block per shown item, the message when
// nothing is shown, and the seen state written at the end.
#include <optional>

#include "Text.h"
#include "display/Annotations.h"
#include "display/DisplayLines.h"
#include "display/Styles.h"
#include "display/Templates.h"
#include "file/Tokenizer.h"
#include "state/SeenIndex.h"
#include "state/SeenState.h"
#include "zelmappsupport/BetaFeatures.h"

namespace zelmwhatsnew {

namespace {

UTF16String Heading(const Flags& flags, const WorkingTexts& texts, const UTF8String& lastSeen,
                    const UTF8String& changesSince) {
  if (flags.IsSet(kFlagRatingMode)) return texts.newline + texts.newline;
  if (flags.IsSet(kFlagNewChangesOnly) && !lastSeen.empty()) {
    return Fill(Localize(templates::kLastOpened), zelm::UTF8to16(lastSeen));
  }
  return Fill(Localize(templates::kLastRelease), zelm::UTF8to16(changesSince));
}

// What the rating panel hands back for an item: the last shown change decides.
struct RatingRequest {
  UTF8String text;
  bool hideDescription = false;
};

// One item's part of the display, written during the walk that decides
// whether the item is shown: the headline and description just before the
// first change line, each shown change line as the walk passes it on, and in
// the rating mode the request of the last shown change. Each change line is
// thus read once, while the walk has it at hand; the caller drops the block
// when the walk hides the item after all.
class ItemBlock : public ShownChanges {
 public:
  virtual ~ItemBlock() = default;

  ItemBlock(ItemLines& lines, const FeatureListItem& item, bool ratingMode,
            std::vector<std::size_t>& shownChanges)
      : lines_(lines), item_(item), ratingMode_(ratingMode), shownChanges_(shownChanges) {
    shownChanges_.clear();
  }

  void Shown(std::size_t index, const FeatureListDetail::Fields& fields) override {
    if (ratingMode_) {
      const std::string_view request = fields.requestFeedback;
      rating_.text = equalsIgnoringCase(request, file_format::kRequestRatingKeyword)
                         ? UTF8String()
                         : UTF8String(request.data(), request.size());
      rating_.hideDescription =
          equalsIgnoringCase(View(fields.salience), file_format::kSalienceRatingHidesDescription);
      return;
    }
    WriteHeading();
    lines_.WriteChange(item_, *item_.GetAllChanges()[index], fields);
    shownChanges_.push_back(index);
  }

  // The headline and, outside the rating mode, the description; once.
  void WriteHeading() {
    if (headingWritten_) return;
    headingWritten_ = true;
    name_ = ItemLines::DisplayName(item_);
    description_ = FeatureListData::LocalizeIfNecessary(item_.GetFeatureDescription());
    lines_.WriteHeadline(item_, name_);
    if (!ratingMode_ && !description_.empty()) lines_.WriteDescription(item_, description_);
  }

  const UTF16String& Name() const { return name_; }
  const UTF16String& Description() const { return description_; }
  const RatingRequest& Rating() const { return rating_; }

 protected:
  ItemLines& lines_;
  const FeatureListItem& item_;
  const bool ratingMode_;
  std::vector<std::size_t>& shownChanges_;

 private:
  bool headingWritten_ = false;
  UTF16String name_;
  UTF16String description_;
  RatingRequest rating_;
};

// The same block for a display that fills a map: it tells the mapper where
// each change line begins and ends. A block of its own, so that a display
// without a map asks nothing more per change line.
class MappedItemBlock final : public ItemBlock {
 public:
  MappedItemBlock(ItemLines& lines, const FeatureListItem& item, bool ratingMode,
                  std::vector<std::size_t>& shownChanges, DisplayMapper& mapper)
      : ItemBlock(lines, item, ratingMode, shownChanges), mapper_(mapper) {}

  void Shown(std::size_t index, const FeatureListDetail::Fields& fields) override {
    if (ratingMode_) {
      ItemBlock::Shown(index, fields);
      return;
    }
    WriteHeading();
    const FeatureListDetail& change = *item_.GetAllChanges()[index];
    mapper_.BeginChange(index, change.FileLine());
    lines_.WriteChangeText(item_, change, fields);
    mapper_.EndLine();
    lines_.AppendLineBreak();
    shownChanges_.push_back(index);
  }

 private:
  DisplayMapper& mapper_;
};

void WriteNothingShownMessage(DisplayWriter& writer, bool ratingMode) {
  UTF16String message;
  if (!ratingMode) {
    message = Localize(templates::kNoNewChanges);
  } else if (!FeatureListItem::AnalyticsDisabled()) {
    message = Localize(templates::kNoNewRatings);
  } else {
    writer.Styled(kStyleMessage, Localize(templates::kOptedOutPart1));
    const UTF16String privacy = LinkSettings::Read().privacyPageAddress;
    writer.Run(kStyleLink, privacy, 0, 0, privacy);
    writer.Append(privacy);
    message = Localize(templates::kOptedOutPart2);
  }
  writer.Styled(kStyleMessage, message);
}

}  // namespace

const UTF16String FeatureListData::GetFormattedTextForDisplay(const Flags& flags,
                                                              const UTF16String& separator,
                                                              StyleMap& styleMap,
                                                              ShownItems shownItems) {
  return GetFormattedTextForDisplay(flags, separator, styleMap, std::move(shownItems), nullptr);
}

const UTF16String FeatureListData::GetFormattedTextForDisplay(const Flags& flags,
                                                              const UTF16String& separator,
                                                              StyleMap& styleMap,
                                                              ShownItems shownItems,
                                                              authoring::DisplayMap* displayMap) {
  styleMap.clear();
  if (shownItems) shownItems->clear();
  const WorkingTexts texts = WorkingTexts::Resolve(separator);
  const LinkSettings links = LinkSettings::Read();
  const bool ratingMode = flags.IsSet(kFlagRatingMode);

  DisplayWriter writer(styleMap);
  std::optional<DisplayMapper> mapper;
  if (displayMap != nullptr) mapper.emplace(*displayMap, writer);
  DisplayMapper* const mapping = mapper ? &*mapper : nullptr;
  // A host shows the same list again and again, so the last text's length
  // is the best guess of this one's; room made once saves the copies of
  // growing step by step.
  writer.Reserve(lastDisplayLength);
  writer.Styled(kStyleMessage, Heading(flags, texts, lastSeenAppVersion, changesSinceVersion));
  const bool internalView = zelm::feature::IsEntitlementSetToInternalFeaturesAllowed();
  ItemLines lines(writer, texts, links, internalView, mapping);

  bool anyShown = false;
  std::vector<std::size_t> shownChanges;
  const FeatureListItem::ChangeList noChanges;
  ChangeSeenGuids memo(noChanges, /*eager=*/true);
  const SeenLookup seen(seenGuids, seenIndex.get());
  for (const UTF8String& key : orderedFeatureKeys) {
    const auto found = featureItems.find(key);
    if (found == featureItems.end()) continue;
    const FeatureListItem& item = *found->second;
    memo.Reset(item.GetAllChanges());
    std::optional<ItemBlock> plainBlock;
    std::optional<MappedItemBlock> mappedBlock;
    ItemBlock& block = mapping == nullptr
                           ? plainBlock.emplace(lines, item, ratingMode, shownChanges)
                           : mappedBlock.emplace(lines, item, ratingMode, shownChanges, *mapping);
    writer.BeginBlock();
    if (mapping != nullptr) mapping->BeginItem(key);
    if (!item.ShouldShowItemToUser(flags, seen, seenAppVersions, memo, &block)) {
      writer.DropBlock();
      if (mapping != nullptr) mapping->DropItem();
      continue;
    }
    block.WriteHeading();
    writer.KeepBlock();
    if (mapping != nullptr) mapping->KeepItem();
    newlySeenGuids.insert(item.GetItemSeenGuid(memo));
    for (const std::size_t index : shownChanges) newlySeenGuids.insert(memo.At(index));

    if (shownItems) {
      const RatingRequest& rating = block.Rating();
      const UTF8String shownDescription =
          rating.hideDescription ? UTF8String() : zelm::UTF16to8(block.Description());
      auto copy = std::make_shared<FeatureListItem>(key, item.GetBetaFeatureInternalKey(),
                                                    zelm::UTF16to8(block.Name()), shownDescription,
                                                    zelm::feature::kVisibilityDefault);
      copy->SetCustomRatingStr(rating.text);
      shownItems->try_emplace(key, std::move(copy));
    }
    if (!texts.separatorBlock.empty()) writer.Styled(kStyleSeparator, texts.separatorBlock);
    writer.Append(texts.newline);
    anyShown = true;
  }
  if (!anyShown) WriteNothingShownMessage(writer, ratingMode);

  setFunction(kStoreKeySeenItems, GetNewSeenState());
  setFunction(kStoreKeyLastVersion, currentAppVersion);
  setFunction(kStoreKeyAllVersions, SortedVersionList(seenAppVersions));
  UTF16String text = writer.TakeText();
  lastDisplayLength = text.size();
  return text;
}

}  // namespace zelmwhatsnew
