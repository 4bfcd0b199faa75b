// Each run's part of the panel, read from the display map.
#include "zelmwhatsnew/Panel.h"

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
  panel.text = list.GetFormattedTextForDisplay(flags, separator, styles, shown, &map);

  // Each style's runs stand in text order already: merging them keeps the
  // cost linear in the runs (the styles are a dozen).
  struct Cursor {
    StyleID style;
    const std::vector<StyleRun>* runs;
    std::size_t next;
  };
  std::vector<Cursor> cursors;
  std::size_t count = 0;
  for (const auto& [style, runs] : styles) {
    cursors.push_back({style, &runs, 0});
    count += runs.size();
  }
  std::sort(cursors.begin(), cursors.end(),
            [](const Cursor& a, const Cursor& b) { return a.style < b.style; });
  panel.runs.reserve(count);
  while (panel.runs.size() < count) {
    Cursor* best = nullptr;
    for (Cursor& cursor : cursors) {
      if (cursor.next == cursor.runs->size()) continue;
      if (best == nullptr ||
          (*cursor.runs)[cursor.next].first.first < (*best->runs)[best->next].first.first) {
        best = &cursor;
      }
    }
    const StyleRun& run = (*best->runs)[best->next++];
    PanelRun out;
    out.style = best->style;
    out.start = run.first.first;
    out.length = run.first.second;
    out.target = run.second;
    panel.runs.push_back(std::move(out));
  }

  // Runs and items both stand in text order: one walk over both. A run
  // belongs to the last item that began at or before it.
  std::size_t next = 0;        // the first item not yet begun
  std::size_t nextChange = 0;  // the first change that may hold the run
  const authoring::DisplayedItem* item = nullptr;
  bool first = true;
  for (PanelRun& run : panel.runs) {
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
    run.itemKey = item->key;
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
