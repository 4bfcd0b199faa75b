// The headline, description and change lines of a shown item.
#include "display/DisplayLines.h"

#include "Text.h"
#include "display/Templates.h"
#include "list/BetaFeatureItems.h"
#include "state/Platform.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmcore/Client.h"

namespace zelmwhatsnew {

// Builds the combined texts from the ones resolved before them: the change opening needs tab and
// marker, and the separator block needs newline, so those assignments have to come first.
WorkingTexts WorkingTexts::Resolve(const UTF16String& separator) {
  WorkingTexts texts;
  texts.unlocked = Localize(templates::kUnlocked);
  texts.torvaOnly = Localize(templates::kTorvaOnly);
  texts.tab = Localize(templates::kTab);
  texts.marker = Localize(templates::kMarker);
  texts.platformTemplate = LocalizeUTF8(templates::kPlatform);
  texts.versionAddedTemplate = Localize(templates::kVersionAdded);
  texts.versionRangeTemplate = Localize(templates::kVersionRange);
  texts.issueKeyTemplate = Localize(templates::kJiraID);
  texts.newline = Localize(templates::kNewline);
  texts.open = u"\uFEFF\uFEFF";
  texts.changeOpening = texts.tab + texts.marker + texts.tab;
  // With a separator of "--" the block is newline, "--", newline. With an empty one the block
  // stays empty, which the display loop tests to leave the separator out.
  if (!separator.empty()) {
    texts.separatorBlock = texts.newline + WithoutUnpairedSurrogates(separator) + texts.newline;
  }
  return texts;
}

UTF16String ItemLines::DisplayName(const FeatureListItem& item) {
  UTF16String name = FeatureListData::LocalizeIfNecessary(item.GetFeatureName());
  if (name.empty()) name = zelm::UTF8to16(item.GetFeatureJiraIDKey());
  return name;
}

// Section keys are answered from the key alone. Other items are labelled by the stage of their
// beta feature, and the order of the stage tests decides which label wins.
UTF16String ItemLines::StatusLabel(const FeatureListItem& item) const {
  const UTF8String key = item.GetFeatureJiraIDKey();
  UTF16String label;
  if (IsInternalSectionKey(View(key))) label = texts_.torvaOnly;
  if (IsSectionKey(View(key))) return label;

  const std::string betaKey = item.GetBetaFeatureInternalKey();
  const auto& registry = zelm::feature::GetConstBetaFeatureMap();
  const auto feature = registry.find(betaKey);
  if (feature == registry.end()) return label;
  const auto stage = feature->second.GetStage();
  // Tested before the internal override, so an overridden item in public beta still gets this
  // label. The off label needs both the simulation and a disabled feature.
  if (stage == zelm::feature::kFeatureStagePublicBeta) {
    const bool off =
        SimulateShowingAllOffFeatures() && !zelm::feature::IsFeatureEnabled(betaKey.c_str());
    return off ? Localize(templates::kOff) : texts_.unlocked;
  }
  // The override counts for the remaining stages too: an overridden item in development gets its
  // label here and does not reach the test below.
  if (stage == zelm::feature::kFeatureStageInternal || item.IsItemInternalOverride()) {
    return internalView_ ? texts_.torvaOnly : texts_.unlocked;
  }
  if (stage == zelm::feature::kFeatureStageInDevelopment)
    return Localize(templates::kInDevelopment);
  return label;
}

void ItemLines::WriteHeadline(const FeatureListItem& item, const UTF16String& name) {
  writer_.Styled(kStyleItemName, name);
  const std::string betaKey = item.GetBetaFeatureInternalKey();
  if (SimulateShowingAllUnlockCodes() && !betaKey.empty() && !IsSectionKey(betaKey)) {
    if (!name.empty()) writer_.Styled(kStyleAside, Localize(templates::kSpaceWitDash));
    writer_.Styled(kStyleAside,
                   Fill(Localize(templates::kParenthesizedCode), zelm::Std8ToUTF16String(betaKey)));
  }
  const UTF16String label = StatusLabel(item);
  if (!label.empty()) {
    writer_.Append(texts_.tab);
    // A run covers the text appended next, so both styles are recorded before the single append.
    // Calling Styled twice would write the label twice.
    writer_.Run(kStyleStatusLabel, label);
    writer_.Run(kStyleStatusLabelSecondary, label);
    writer_.Append(label);
  }
  EndLine();
}

void ItemLines::WriteDescription(const FeatureListItem& item, const UTF16String& description) {
  const UTF8String key = item.GetFeatureJiraIDKey();
  const bool section = IsSectionKey(View(key));
  writer_.Append(texts_.open + texts_.tab);
  writer_.Styled(kStyleItemDescription, description);
  // A section's description carries neither an issue link nor a view-more link.
  if (!section) {
    Link issue = IssueLink(key, internalView_, texts_, links_);
    if (!issue.text.empty()) {
      // The offsets keep the leading space out of the link: for " AB-12", six units long, the run
      // starts one unit later and covers five. Only the address is moved, since the text is still
      // appended below.
      writer_.Run(kStyleIssueLink, issue.text, 1, -1, std::move(issue.address));
      writer_.Append(issue.text);
    }
    UTF16String viewMoreAddress = zelm::UTF8to16(item.GetFeatureViewMoreURL());
    if (!viewMoreAddress.empty()) {
      writer_.Append(texts_.tab);
      const UTF16String viewMore = Localize(templates::kViewMore);
      writer_.Run(kStyleLink, viewMore, 0, 0, std::move(viewMoreAddress));
      writer_.Append(viewMore);
    }
  }
  EndLine();
}

// A malformed value gives no text; the internal view's annotation shows it.
UTF16String ItemLines::PlatformText(const FeatureListDetail::Fields& fields) const {
  const std::string_view platform = View(fields.relevantPlatform);
  if (platform.empty() || FeatureListDetail::IsMalformedPlatform(platform)) return {};
  const UTF8String name = PlatformDisplayName(platform, zelm::GetClientPlatform());
  return zelm::UTF8to16(Fill(texts_.platformTemplate, name));
}

// The added version decides whether there is any text; a first version alone gives none. With
// added "5" and no first version the single-version template is used, with first "3" the range
// template gets "3" and then "5".
UTF16String ItemLines::VersionText(const FeatureListDetail::Fields& fields) const {
  const UTF16String added = LocalizeValue(fields.versionAdded);
  if (added.empty()) return {};
  const UTF16String first = LocalizeValue(fields.relevantFirstVersion);
  if (first.empty()) return Fill(texts_.versionAddedTemplate, added);
  return Fill(texts_.versionRangeTemplate, first, added);
}

// Writes annotations, platform, description, version and links in that order, and leaves the line
// open so that the caller can report its end before the line break.
void ItemLines::WriteChangeText(const FeatureListItem& item, const FeatureListDetail& change,
                                const FeatureListDetail::Fields& fields) {
  writer_.Styled(kStyleChangeText, texts_.changeOpening);
  if (internalView_) {
    for (const UTF16String& note : ReviewAnnotations(change, fields, item.GetFeatureJiraIDKey())) {
      writer_.Styled(kStyleReviewNote, note);
    }
  }
  if (!FeatureListDetail::IsMalformedPlatform(View(fields.relevantPlatform))) {
    writer_.Styled(kStyleChangeText, PlatformText(fields));
  }
  writer_.Styled(kStyleChangeText, LocalizeValue(fields.description));
  writer_.Styled(kStyleAside, VersionText(fields));
  if (internalView_) {
    Link issue = IssueLink(fields.jiraStoryBugTaskID, true, texts_, links_);
    if (!issue.text.empty()) {
      writer_.Run(kStyleIssueLink, issue.text, 1, -1, std::move(issue.address));
      writer_.Append(issue.text);
    }
    Link commit = CommitLink(fields.shaNum, links_);
    if (!commit.text.empty()) {
      writer_.Run(kStyleCommitLink, commit.text, 1, -1, std::move(commit.address));
      writer_.Append(commit.text);
    }
  }
}

DisplayMapper::DisplayMapper(authoring::DisplayMap& map, const DisplayWriter& writer)
    : map_(map), writer_(writer) {
  // The map is emptied here, so it describes one display only. Map and writer are held by
  // reference and must outlive the mapper.
  map_.items.clear();
  map_.changes.clear();
}

authoring::DisplaySpan DisplayMapper::Span(DisplayWriter::Position from,
                                           DisplayWriter::Position to) {
  // Positions are turned into start and length in both encodings: from 10/12 to 15/19 gives 10, 5,
  // 12, 7.
  return {from.utf16, to.utf16 - from.utf16, from.utf8, to.utf8 - from.utf8};
}

void DisplayMapper::BeginItem(const UTF8String& key) {
  // The current number of change entries marks where this item's entries begin; KeepItem counts
  // from it and DropItem cuts back to it.
  item_ = {key, {}, map_.changes.size(), 0};
  // Starting the line end at the item start gives an empty span if no line is ended.
  itemStart_ = lineEnd_ = writer_.Here();
  inChange_ = false;
}

void DisplayMapper::KeepItem() {
  item_.span = Span(itemStart_, lineEnd_);
  item_.changeCount = map_.changes.size() - item_.firstChange;
  // The item is moved out, so BeginItem must fill it again before the next keep or drop.
  map_.items.push_back(std::move(item_));
}

// If five entries existed at BeginItem and two were added, this returns to five. The item itself
// enters the map only in KeepItem, so nothing else needs removing.
void DisplayMapper::DropItem() { map_.changes.resize(item_.firstChange); }

void DisplayMapper::BeginChange(std::size_t index, std::uint32_t fileLine) {
  // The span stays empty until EndLine fills it in.
  map_.changes.push_back({index, fileLine, {}});
  changeStart_ = writer_.Here();
  inChange_ = true;
}

void DisplayMapper::EndLine() {
  lineEnd_ = writer_.Here();
  // Headline and description lines only move the item's end. A change line also closes the newest
  // entry, and clearing the flag keeps later lines from overwriting that span.
  if (!inChange_) return;
  map_.changes.back().span = Span(changeStart_, lineEnd_);
  inChange_ = false;
}

}  // namespace zelmwhatsnew
