// The display with each run's part of the panel: what a host needs to lay
// the panel out without looking at styles alone, and the rating panel's
// items with the question to ask.
//
// Stability: public interface. The PanelPart values and their meanings are
// stable within a major version; a minor version may add parts at the end,
// so a host treats a value it does not know as plain text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zelmwhatsnew/Export.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew {

// The part of the panel a run belongs to.
enum class PanelPart : int {
  kHeading = 0,            // the heading ("Changes since ..."; two line breaks in the
                           // rating panel), the first run of every display
  kNothingNewMessage = 1,  // the message when nothing is shown ("You're all caught up",
                           // the rating panel's messages)
  kItemName = 2,           // an item's name and, with the unlock-code switch, its code
  kStatusLabel = 3,        // an item's beta status label (two runs, one per label style)
  kDescription = 4,        // an item's description
  kChangeLine = 5,         // the pieces of a change line: opening, platform, message, version
  kLink = 6,               // a run with a target: view-more, issue, commit, privacy page
  kAnnotation = 7,         // a review annotation of the internal view
  kSeparator = 8,          // the host's separator block after an item
};

// A run of the display text with its part. start and length count bytes of
// the UTF-8 form of the text, as the StyleMap's runs do (FeatureListData.h).
struct PanelRun {
  StyleID style = kStyleMessage;
  std::int32_t start = 0;
  std::int32_t length = 0;
  UTF16String target;  // the link's address, else empty
  PanelPart part = PanelPart::kHeading;
  // The key of the item the run belongs to (a separator belongs to the item
  // before it); empty for the heading and the nothing-new message.
  UTF8String itemKey;
  // Within a change line: its index in the item's GetAllChanges(); else -1.
  std::int64_t changeIndex = -1;
};

// An item of the rating panel, in display order.
struct RatingPanelItem {
  // The key to hand to MarkItemHasBeenRated when the user rates it.
  UTF8String key;
  // The name and description as shown; the description is empty when the
  // file asks to hide it while rating.
  UTF8String name;
  UTF8String description;
  // The question of the file for this item, as written; empty when the
  // file asks with the keyword alone, for the host's general question.
  UTF8String question;
  // Where the item stands in the text: bytes of its UTF-8 form.
  std::size_t start = 0;
  std::size_t length = 0;
};

struct Panel {
  UTF16String text;
  // Every run of the display, sorted by start; runs of equal start stand in
  // the order of their styles' values, and runs of one style in the order
  // they were recorded.
  std::vector<PanelRun> runs;
  // The rating panel (kFlagRatingMode) only: its items in display order.
  std::vector<RatingPanelItem> ratingItems;
};

// Displays the list as GetFormattedTextForDisplay(flags, separator, ...)
// does, with the same text, runs and writes to the store (and the same
// exceptions), and gives each run its part. The parts are read from where
// the display put each item and change line, not guessed from styles alone.
ZELMWHATSNEW_EXPORT Panel DisplayPanel(FeatureListData& list, const Flags& flags,
                                       const UTF16String& separator);
// The same, also handing back copies of the shown items (when shownItems is
// set) and the display map (when displayMap is not null), as
// GetFormattedTextForDisplay does, for a host that wants the parts beside
// them (the C interface does).
ZELMWHATSNEW_EXPORT Panel DisplayPanel(FeatureListData& list, const Flags& flags,
                                       const UTF16String& separator, ShownItems shownItems,
                                       authoring::DisplayMap* displayMap);

}  // namespace zelmwhatsnew
