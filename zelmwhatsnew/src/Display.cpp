// The display text: heading, one block per shown item, the message when
// nothing is shown, and the seen state written at the end.
#include "Display.h"

#include "SeenState.h"
#include "Templates.h"
#include "Text.h"
#include "zelmappsupport/BetaFeatures.h"

namespace zelmwhatsnew {

namespace {

constexpr std::string_view kRequestRatingKeyword = "RequestRating";
constexpr std::string_view kRatingHidesDescription = "RatingHidesBetaFeatureDescription";

// Rating mode is tested first and wins even when new changes only are asked for. A list never
// opened before has an empty last seen version, so it gets the release heading although the flag
// is set.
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

// The opt-out is tested only in rating mode, and its message has two styled parts around the
// privacy address. The second part goes through the same final write as the other messages.
void WriteNothingShownMessage(DisplayWriter& writer, bool ratingMode) {
  UTF16String message;
  if (!ratingMode) {
    message = Localize(templates::kNoNewChanges);
  } else if (!FeatureListItem::AnalyticsDisabled()) {
    message = Localize(templates::kNoNewRatings);
  } else {
    writer.Styled(kStyleMessage, Localize(templates::kOptedOutPart1));
    const UTF16String privacy = LinkSettings::Read().privacyPageAddress;
    // The address is both the link's target and the text the user reads, so it is passed to the
    // run and then appended.
    writer.Run(kStyleLink, privacy, 0, 0, privacy);
    writer.Append(privacy);
    message = Localize(templates::kOptedOutPart2);
  }
  writer.Styled(kStyleMessage, message);
}

}  // namespace

// Besides building the text, this marks what it shows as seen and writes the stores, so it is not
// a pure query. The marks go to newlySeenGuids while the filters read seenGuids, so showing one
// change does not alter the decision on a later one in the same call.
const UTF16String FeatureListData::GetFormattedTextForDisplay(const Flags& flags,
                                                              const UTF16String& separator,
                                                              StyleMap& styleMap,
                                                              ShownItems shownItems) {
  styleMap.clear();
  if (shownItems) shownItems->clear();
  const WorkingTexts texts = WorkingTexts::Resolve(separator);
  const LinkSettings links = LinkSettings::Read();
  const bool ratingMode = flags.IsSet(kFlagRatingMode);

  DisplayWriter writer(styleMap);
  writer.Styled(kStyleMessage, Heading(flags, texts, lastSeenAppVersion, changesSinceVersion));
  const bool internalView = zelm::feature::IsEntitlementSetToInternalFeaturesAllowed();
  ItemLines lines(writer, texts, links, internalView);

  bool anyShown = false;
  for (const UTF8String& key : orderedFeatureKeys) {
    const auto found = featureItems.find(key);
    if (found == featureItems.end()) continue;
    const FeatureListItem& item = *found->second;
    // One memo per item, computed eagerly because the item's identity and its shown changes'
    // identities are both taken from it below.
    ChangeSeenGuids memo(item.GetAllChanges(), /*eager=*/true);
    if (!item.ShouldShowItemToUser(flags, seenGuids, seenAppVersions, memo)) continue;
    // Reached only by items that are shown, so a hidden item stays unmarked. Rating mode marks the
    // item too, but not its single changes.
    newlySeenGuids.insert(item.GetItemSeenGuid(memo));

    const UTF16String name = ItemLines::DisplayName(item);
    const UTF16String description = LocalizeIfNecessary(item.GetFeatureDescription());
    lines.WriteHeadline(item, name);
    if (!ratingMode && !description.empty()) lines.WriteDescription(item, description);

    RatingRequest rating;
    const auto& changes = item.GetAllChanges();
    // The index must be the change's position in the list the memo was built from, since the
    // filter and the mark both look identities up by it.
    for (std::size_t i = 0; i < changes.size(); ++i) {
      const auto& change = changes[i];
      if (!change->ShouldShowChangeToUser(flags, seenGuids, seenAppVersions, memo, i)) continue;
      if (!ratingMode) {
        newlySeenGuids.insert(memo.At(i));
        lines.WriteChange(item, *change);
        continue;
      }
      // Both values are overwritten by each shown change. If the first asks "How fast?" and the
      // last says "RequestRating", the text ends up empty.
      const UTF8String& request = change->GetRequestFeedback();
      rating.text =
          equalsIgnoringCase(View(request), kRequestRatingKeyword) ? UTF8String() : request;
      rating.hideDescription =
          equalsIgnoringCase(View(change->GetSalience()), kRatingHidesDescription);
    }

    if (shownItems) {
      const UTF8String shownDescription =
          rating.hideDescription ? UTF8String() : zelm::UTF16to8(description);
      // The caller gets a new item with the localized name and description and none of the change
      // lines added here.
      auto copy = std::make_shared<FeatureListItem>(key, item.GetBetaFeatureInternalKey(),
                                                    zelm::UTF16to8(name), shownDescription,
                                                    zelm::feature::kVisibilityDefault);
      copy->SetCustomRatingStr(rating.text);
      shownItems->try_emplace(key, std::move(copy));
    }
    if (!texts.separatorBlock.empty()) writer.Styled(kStyleSeparator, texts.separatorBlock);
    writer.Append(texts.newline);
    anyShown = true;
  }
  if (!anyShown) WriteNothingShownMessage(writer, ratingMode);

  // Written after the loop, when newlySeenGuids has all its additions, and also when nothing was
  // shown.
  setFunction(kStoreKeySeenItems, GetNewSeenState());
  setFunction(kStoreKeyLastVersion, currentAppVersion);
  UTF8String versions;
  for (const UTF8String& version : seenAppVersions) AppendListElement(versions, View(version));
  setFunction(kStoreKeyAllVersions, versions);
  return writer.Text();
}

}  // namespace zelmwhatsnew
