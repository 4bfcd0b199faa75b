#include "diff/SimulatedUser.h"

#include <map>
#include <memory>

#include "common/Utf8.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmwhatsnew/authoring/DisplayMap.h"
#include "zelmwhatsnew/authoring/FileFormat.h"

namespace whatsnew::diff {
namespace {

using zelmwhatsnew::FeatureListData;
using zelmwhatsnew::UTF8String;
using zelmwhatsnew::authoring::DisplayMap;
using Items = std::unordered_set<std::string_view>;

// One display of the list with its map; the text and the runs are not needed.
DisplayMap Display(FeatureListData& list, unsigned char flags) {
  DisplayMap map;
  zelmwhatsnew::StyleMap styles;
  list.GetFormattedTextForDisplay(zelmwhatsnew::Flags(flags), u"", styles, nullptr, &map);
  return map;
}

// The list of the text, loaded on the store.
FeatureListData LoadOn(const std::string& text, Store& store) {
  return FeatureListData(
      ToUTF8(text), [&store](const UTF8String& key) { return ToUTF8(store.Get(ToStd(key))); },
      [&store](const UTF8String& key, const UTF8String& value) {
        store.Set(ToStd(key), ToStd(value));
      });
}

// The panel's items and change lines, of the touched items only: the list
// holds the other items of the registry too, without their rows.
Shown PanelOf(const DisplayMap& map, const Side& side, const Items& items) {
  Shown shown;
  shown.lines.assign(side.lines.size(), false);
  for (const auto& item : map.items) {
    const auto key = items.find(std::string_view(item.key));
    if (key == items.end()) continue;
    shown.items.insert(*key);
    for (std::size_t i = item.firstChange; i < item.firstChange + item.changeCount; ++i) {
      const std::size_t line = side.IndexOf(*key, map.changes[i].index);
      if (line != Side::kNoLine) shown.lines[line] = true;
    }
  }
  return shown;
}

void AddRatingPanel(const DisplayMap& map, const Items& items, Shown& shown) {
  for (const auto& item : map.items) {
    const auto key = items.find(std::string_view(item.key));
    if (key != items.end()) shown.rated.insert(*key);
  }
}

// A display counts what it showed as seen only after a refresh, so the
// rating panel follows one. Each rating writes the whole seen list, which
// after the panel holds the identity of every line shown: the ratings are
// given on the list as loaded, whose seen list is still the store's, and it
// then shows its panel again. The store so ends with the ratings and all
// that was seen, after writes as long as the ratings and one long one.
Shown ShowEverything(FeatureListData& list, const Side& side, const Items& items) {
  FeatureListData viewer = list;  // shares the items and the store
  Shown shown = PanelOf(Display(viewer, kShowEverything), side, items);
  viewer.RefreshInternalSeenState();
  const DisplayMap asked = Display(viewer, kAskForRatings);
  AddRatingPanel(asked, items, shown);
  if (asked.items.empty()) return shown;
  for (const auto& item : asked.items) list.MarkItemHasBeenRated(item.key);
  Display(list, kShowEverything);
  return shown;
}

Shown ShowWhatIsNew(FeatureListData& list, const Side& side, const Items& items) {
  Shown shown = PanelOf(Display(list, kShowWhatIsNew), side, items);
  list.RefreshInternalSeenState();
  AddRatingPanel(Display(list, kAskForRatings), items, shown);
  return shown;
}

void AddItemOf(const ChangeLine& line, Items& items) { items.insert(ItemOf(line)); }

}  // namespace

Touched TouchedItems(const Report& report) {
  Touched touched;
  for (const LinePair& pair : report.changed) AddItemOf(*pair.after, touched.after);
  for (const ChangeLine* line : report.added) AddItemOf(*line, touched.after);
  for (const ItemChange& item : report.items) touched.after.insert(item.key);
  touched.after.insert(report.addedItems.begin(), report.addedItems.end());
  for (const std::string_view key : touched.after) {
    const auto partner = report.itemInBefore.find(key);
    if (partner != report.itemInBefore.end()) touched.before.insert(partner->second);
  }
  if (touched.after.empty()) return touched;
  for (std::size_t j = 0; j < report.after.lines.size(); ++j) {
    const std::size_t partner = report.partnerOfAfter[j];
    if (partner != Side::kNoLine && touched.after.count(ItemOf(report.after.lines[j])) != 0) {
      AddItemOf(report.before.lines[partner], touched.before);
    }
  }
  return touched;
}

std::string TextOfItems(const Side& side, const Items& items) {
  std::string text;
  for (const auto& column : zelmwhatsnew::authoring::kColumns) {
    if (!text.empty()) text += ',';
    text += column.title;
  }
  for (const std::size_t index : side.inFileOrder) {
    const ChangeLine& line = side.lines[index];
    if (items.count(ItemOf(line)) == 0 || line.fileLine == 0 || line.fileLine > side.rows.size()) {
      continue;
    }
    text += '\n';
    text += side.rows[line.fileLine - 1];
  }
  return text;
}

Shown ShowStoredUser(FeatureListData& list, const Side& side) {
  Items all;
  for (const auto& [key, item] : side.items) all.insert(key);
  FeatureListData viewer = list;  // shares the items and the store
  return ShowWhatIsNew(viewer, side, all);
}

Simulation SimulateUser(const Report& report, const Touched& touched, const HostProfile& before,
                        const HostProfile& after, std::map<std::string, std::string> seen) {
  Simulation simulation;
  ApplyProfile(before);
  simulation.internalUser = zelm::feature::IsEntitlementSetToInternalFeaturesAllowed();
  simulation.before.lines.assign(report.before.lines.size(), false);
  simulation.after.lines.assign(report.after.lines.size(), false);
  if (!touched.after.empty()) {
    const std::unique_ptr<Store> store = MakeMemoryStore(std::move(seen));
    FeatureListData old = LoadOn(TextOfItems(report.before, touched.before), *store);
    simulation.before = ShowEverything(old, report.before, touched.before);
    ApplyProfile(after);
    FeatureListData now = LoadOn(TextOfItems(report.after, touched.after), *store);
    simulation.after = ShowWhatIsNew(now, report.after, touched.after);
  }
  ApplyProfile(after);
  return simulation;
}

}  // namespace whatsnew::diff
