// The panel as the library keeps it for its own interfaces: each run with
// its part, pointing into the style map that its caller holds instead of
// copying its target and its item's key.
#pragma once

#include <cstdint>
#include <vector>

#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/Panel.h"
#include "zelmwhatsnew/authoring/DisplayMap.h"

namespace zelmwhatsnew {

// A run of the panel, as PanelRun says, with its target and item by where
// they are kept.
struct PanelRunView {
  StyleID style = kStyleMessage;
  PanelPart part = PanelPart::kHeading;
  std::int32_t start = 0;
  std::int32_t length = 0;
  // The index in the display map's items of the item the run belongs to,
  // -1 for none (PanelRun::itemKey empty).
  std::int32_t item = -1;
  std::int64_t changeIndex = -1;
  // The run's target in the style map; never null, empty for no target.
  UTF16String* target = nullptr;
};

// Displays the list as DisplayPanel does, with the same text, writes and
// exceptions, into styles (cleared first) and map, and puts the runs in the
// panel's order into runs. The targets stay where the display put them:
// each run's target points into styles, valid while styles lives and holds
// the same runs (moving the map keeps them, as its entries and their
// vectors' elements stay where they are).
UTF16String DisplayPanelRuns(FeatureListData& list, const Flags& flags,
                             const UTF16String& separator, ShownItems shownItems,
                             authoring::DisplayMap& map, StyleMap& styles,
                             std::vector<PanelRunView>& runs);

}  // namespace zelmwhatsnew
