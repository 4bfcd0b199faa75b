/*
 * Builds the JSON form of one render result and writes it as a single line. Json objects keep
 * insertion order, so the helpers sort styles and items before adding them, which makes the output
 * independent of the order of the source maps.
 */
#include <algorithm>
#include <vector>

#include "Json.h"
#include "RenderFormats.h"
#include "zelmwhatsnew/FeatureListItem.h"

namespace whatsnew {
namespace {

// Styles in the order of their values; runs as [start, length, "target"].
Json StylesJson(const zelmwhatsnew::StyleMap& styles) {
  std::vector<zelmwhatsnew::StyleID> ids;
  for (const auto& entry : styles) ids.push_back(entry.first);
  std::sort(ids.begin(), ids.end());
  Json out = Json::object();
  for (const auto id : ids) {
    Json runs = Json::array();
    // The ids were collected from this same map, so at finds each one.
    for (const auto& [span, target] : styles.at(id)) {
      runs.push_back(Json::array({span.first, span.second, ToStd(target)}));
    }
    out[StyleName(id)] = std::move(runs);
  }
  return out;
}

Json ShownItemsJson(const zelmwhatsnew::ItemMap& items) {
  // Holds plain pointers to items that the given map keeps alive; each is dereferenced below and
  // must not be null.
  std::map<std::string, const zelmwhatsnew::FeatureListItem*> sorted;
  for (const auto& [key, item] : items) sorted[ToStd(key)] = item.get();
  Json out = Json::object();
  for (const auto& [key, item] : sorted) {
    out[key] = Json{{"betaKey", item->GetBetaFeatureInternalKey()},
                    {"name", ToStd(item->GetFeatureName())},
                    {"description", ToStd(item->GetFeatureDescription())},
                    {"customRating", ToStd(item->GetCustomRatingStr())}};
  }
  return out;
}

}  // namespace

std::string RenderJson(const RenderResult& result) {
  Json out = Json::object();
  out["text"] = result.text;
  out["isAnythingNew"] = result.isAnythingNew;
  out["isAnythingNeedingRating"] = result.isAnythingNeedingRating;
  out["styles"] = StylesJson(result.styles);
  // The member is missing when the items were not asked for, while a requested but empty map gives
  // {}.
  if (result.shownItems) out["shownItems"] = ShownItemsJson(*result.shownItems);
  out["store"] = result.store;
  return DumpJson(out) + "\n";
}

}  // namespace whatsnew
