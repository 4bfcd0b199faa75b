// Each run's part of the panel, read from the display map.
#include "display/Panel.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "zelmwhatsnew/authoring/DisplayMap.h"

namespace zelmwhatsnew {

namespace {

bool Inside(std::size_t start, std::size_t length, const authoring::DisplaySpan& span) {
  return start >= span.utf8Start && start + length <= span.utf8Start + span.utf8Length;
}

PanelPart PartOfStyle(StyleID style, bool inChange) {
  switch (style) {
    case kStyleItemName:
      return PanelPart::kItemName;
    case kStyleStatusLabel:
    case kStyleStatusLabelSecondary:
      return PanelPart::kStatusLabel;
    case kStyleItemDescription:
      return PanelPart::kDescription;
    case kStyleLink:
    case kStyleIssueLink:
    case kStyleCommitLink:
      return PanelPart::kLink;
    case kStyleReviewNote:
      return PanelPart::kAnnotation;
    case kStyleSeparator:
      return PanelPart::kSeparator;
    case kStyleChangeText:
      return PanelPart::kChangeLine;
    case kStyleAside:  // the version of a change line, or the unlock code of a headline
    case kStyleMessage:
      break;
  }
  return inChange ? PanelPart::kChangeLine : PanelPart::kItemName;
}

}  // namespace

UTF16String DisplayPanelRuns(FeatureListData& list, const Flags& flags,
                             const UTF16String& separator, ShownItems shownItems,
                             authoring::DisplayMap& map, StyleMap& styles,
                             std::vector<PanelRunView>& runs) {
  UTF16String text =
      list.GetFormattedTextForDisplay(flags, separator, styles, std::move(shownItems), &map);

  // Each style's runs stand in text order already: merging them keeps the
  // cost linear in the runs (the styles are a dozen).
  struct Cursor {
    StyleID style;
    StyleRun* next;
    StyleRun* end;
  };
  std::vector<Cursor> cursors;
  std::size_t count = 0;
  for (auto& [style, styleRuns] : styles) {
    if (styleRuns.empty()) continue;
    cursors.push_back({style, styleRuns.data(), styleRuns.data() + styleRuns.size()});
    count += styleRuns.size();
  }
  std::sort(cursors.begin(), cursors.end(),
            [](const Cursor& a, const Cursor& b) { return a.style < b.style; });
  runs.clear();
  runs.reserve(count);
  while (runs.size() < count) {
    Cursor* best = nullptr;
    for (Cursor& cursor : cursors) {
      if (cursor.next == cursor.end) continue;
      if (best == nullptr || cursor.next->first.first < best->next->first.first) best = &cursor;
    }
    StyleRun& run = *best->next++;
    PanelRunView out;
    out.style = best->style;
    out.start = run.first.first;
    out.length = run.first.second;
    out.target = &run.second;
    runs.push_back(out);
  }

  // Runs and items both stand in text order: one walk over both. A run
  // belongs to the last item that began at or before it.
  std::size_t next = 0;        // the first item not yet begun
  std::size_t nextChange = 0;  // the first change that may hold the run
  const authoring::DisplayedItem* item = nullptr;
  bool first = true;
  for (PanelRunView& run : runs) {
    const auto start = static_cast<std::size_t>(std::max(run.start, 0));
    const auto length = static_cast<std::size_t>(std::max(run.length, 0));
    while (next < map.items.size() && map.items[next].span.utf8Start <= start) {
      item = &map.items[next++];
    }
    if (item == nullptr || run.style == kStyleMessage) {
      // Before the first item: the heading (the first run), then the
      // message when nothing was shown, with the privacy page's link.
      run.part = first && run.style == kStyleMessage ? PanelPart::kHeading
                 : run.style == kStyleLink           ? PanelPart::kLink
                                                     : PanelPart::kNothingNewMessage;
      first = false;
      continue;
    }
    first = false;
    run.item = static_cast<std::int32_t>(next - 1);
    // Changes stand in text order too; skip those that end before the run.
    while (nextChange < map.changes.size() &&
           map.changes[nextChange].span.utf8Start + map.changes[nextChange].span.utf8Length <
               start) {
      ++nextChange;
    }
    const bool inChange =
        nextChange < map.changes.size() && Inside(start, length, map.changes[nextChange].span);
    if (inChange) run.changeIndex = static_cast<std::int64_t>(map.changes[nextChange].index);
    run.part = PartOfStyle(run.style, inChange);
  }
  return text;
}

Panel DisplayPanel(FeatureListData& list, const Flags& flags, const UTF16String& separator) {
  return DisplayPanel(list, flags, separator, nullptr, nullptr);
}

Panel DisplayPanel(FeatureListData& list, const Flags& flags, const UTF16String& separator,
                   ShownItems shownItems, authoring::DisplayMap* displayMap) {
  Panel panel;
  StyleMap styles;
  authoring::DisplayMap ownMap;
  authoring::DisplayMap& map = displayMap != nullptr ? *displayMap : ownMap;
  const bool ratingMode = flags.IsSet(kFlagRatingMode);
  ShownItems shown = shownItems   ? std::move(shownItems)
                     : ratingMode ? std::make_shared<ItemMap>()
                                  : ShownItems();
  std::vector<PanelRunView> views;
  panel.text = DisplayPanelRuns(list, flags, separator, shown, map, styles, views);
  // The style map is this call's own: each target moves to its run.
  panel.runs.reserve(views.size());
  for (const PanelRunView& view : views) {
    PanelRun out;
    out.style = view.style;
    out.start = view.start;
    out.length = view.length;
    out.target = std::move(*view.target);
    out.part = view.part;
    if (view.item >= 0) out.itemKey = map.items[static_cast<std::size_t>(view.item)].key;
    out.changeIndex = view.changeIndex;
    panel.runs.push_back(std::move(out));
  }

  if (ratingMode) {
    panel.ratingItems.reserve(map.items.size());
    for (const authoring::DisplayedItem& displayed : map.items) {
      const auto found = shown->find(displayed.key);
      if (found == shown->end()) continue;
      const FeatureListItem& copy = *found->second;
      panel.ratingItems.push_back({displayed.key, copy.GetFeatureName(),
                                   copy.GetFeatureDescription(), copy.GetCustomRatingStr(),
                                   displayed.span.utf8Start, displayed.span.utf8Length});
    }
  }
  return panel;
}

}  // namespace zelmwhatsnew
