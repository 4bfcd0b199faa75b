// What the output formats of whatsnew render write: the results of one
// render per persona.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zelmwhatsnew/FeatureListData.h"

namespace whatsnew::render {

// What one render gave.
struct RenderResult {
  std::string text;  // the display text in UTF-8, which the style runs count in
  bool isAnythingNew = false;
  bool isAnythingNeedingRating = false;
  zelmwhatsnew::StyleMap styles;
  std::optional<zelmwhatsnew::ItemMap> shownItems;  // only when asked for
  std::map<std::string, std::string> store;         // every entry after the display
  // Some row of the file was a change row: every one is filed under an item.
  bool anyChangeRow = false;
};

// One render as one persona sees it.
struct RenderPanel {
  std::string label;  // the profile's file name, or "default host" without one
  RenderResult result;
};

// What an output format writes: one panel per host profile.
struct RenderPage {
  std::string file;                 // the What's New file as given
  std::vector<RenderPanel> panels;  // at least one
  bool color = false;               // ansi: write escapes rather than plain text
};

}  // namespace whatsnew::render
