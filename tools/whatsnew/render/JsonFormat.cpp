/*
 * Turns one render result into a single JSON object, written front to back through one JsonOut
 * that the helpers share. RenderJson opens the object, and each helper writes one complete value
 * right after its member name, so every Open needs its matching Close before the next member.
 * Styles and shown items are sorted first, which keeps the output order independent of how their
 * maps iterate.
 */
#include "render/JsonFormat.h"

#include <algorithm>
#include <map>
#include <vector>

#include "common/JsonOut.h"
#include "common/Utf8.h"
#include "render/StyleRuns.h"
#include "zelmwhatsnew/FeatureListItem.h"

namespace whatsnew::render {
namespace {

// Styles in the order of their values; runs as [start, length, "target"].
void WriteStyles(JsonOut& out, const zelmwhatsnew::StyleMap& styles) {
  std::vector<zelmwhatsnew::StyleID> ids;
  for (const auto& entry : styles) ids.push_back(entry.first);
  std::sort(ids.begin(), ids.end());
  out.Open('{');
  for (const auto id : ids) {
    out.Member(StyleName(id));
    out.Open('[');
    for (const auto& [span, target] : styles.at(id)) {
      out.Element();
      out.Open('[');
      out.Element();
      out.Integer(span.first);
      out.Element();
      out.Integer(span.second);
      out.Element();
      // The third element is written even without a target, so a run of 3 bytes at byte 5 becomes
      // [5, 3, ""] and readers can rely on the positions.
      out.String(target.empty() ? std::string() : ToStd(target));
      out.Close(']');
    }
    out.Close(']');
  }
  out.Close('}');
}

void WriteShownItems(JsonOut& out, const zelmwhatsnew::ItemMap& items) {
  std::map<std::string, const zelmwhatsnew::FeatureListItem*> sorted;
  // Sorted by the bytes of the UTF-8 key; the pointers are borrowed, so items must outlive this
  // map.
  for (const auto& [key, item] : items) sorted[ToStd(key)] = item.get();
  out.Open('{');
  for (const auto& [key, item] : sorted) {
    out.Member(key);
    out.Open('{');
    out.Member("betaKey");
    out.String(item->GetBetaFeatureInternalKey());
    out.Member("name");
    out.String(ToStd(item->GetFeatureName()));
    out.Member("description");
    out.String(ToStd(item->GetFeatureDescription()));
    out.Member("customRating");
    out.String(ToStd(item->GetCustomRatingStr()));
    out.Close('}');
  }
  out.Close('}');
}

// The store needs no sorting step, since std::map already iterates in key order.
void WriteStore(JsonOut& out, const std::map<std::string, std::string>& store) {
  out.Open('{');
  for (const auto& [key, value] : store) {
    out.Member(key);
    out.String(value);
  }
  out.Close('}');
}

}  // namespace

std::string RenderJson(const RenderResult& result) {
  JsonOut out;
  // Room for the text and about one line of digits per run, so that a large
  // document is not copied as it grows.
  out.Reserve(result.text.size() + 24 * RunCount(result.styles) + 4096);
  out.Open('{');
  out.Member("text");
  out.String(result.text);
  out.Member("isAnythingNew");
  out.Bool(result.isAnythingNew);
  out.Member("isAnythingNeedingRating");
  out.Bool(result.isAnythingNeedingRating);
  out.Member("styles");
  WriteStyles(out, result.styles);
  // Items not asked for leave the member out, while an empty map that was asked for is written as
  // {}.
  if (result.shownItems) {
    out.Member("shownItems");
    WriteShownItems(out, *result.shownItems);
  }
  out.Member("store");
  WriteStore(out, result.store);
  out.Close('}');
  std::string text = out.Take();
  text += '\n';
  return text;
}

}  // namespace whatsnew::render
