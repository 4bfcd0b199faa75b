// whatsnew render: loads a What's New file, rates, asks what is new and
// writes the display text in one of the output formats.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Host.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace whatsnew {

struct RenderOptions {
  HostOptions host;
  std::uint8_t flags = 0;
  std::string separator;          // UTF-8
  std::vector<std::string> rate;  // item keys passed to MarkItemHasBeenRated, in order
  bool shownItems = false;
  std::string format = "text";  // a name from RenderFormats()
};

// What one render gave, for the output formats.
struct RenderResult {
  std::string text;  // the display text in UTF-8, which the style runs count in
  bool isAnythingNew = false;
  bool isAnythingNeedingRating = false;
  zelmwhatsnew::StyleMap styles;
  std::optional<zelmwhatsnew::ItemMap> shownItems;  // only when asked for
  std::map<std::string, std::string> store;         // every entry after the display
};

// An output format: writes the result to standard output's text.
struct RenderFormat {
  std::string_view name;
  std::string (*render)(const RenderResult& result);
};
// The formats render accepts; a new format is one more entry here.
std::span<const RenderFormat> RenderFormats();

// The enumerator name of a style, such as "kStyleItemName".
std::string StyleName(zelmwhatsnew::StyleID style);

// Display flags written as decimal or 0x-hex, 0 to 255; nothing otherwise.
std::optional<std::uint8_t> ParseFlags(std::string_view text);

// Runs the render and prints it; returns the exit status.
int RunRender(const RenderOptions& options);

}  // namespace whatsnew
