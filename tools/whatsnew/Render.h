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

// When the ansi format writes escapes: always, never, or when standard
// output is a terminal.
enum class ColorMode { kAuto, kAlways, kNever };

struct RenderOptions {
  HostOptions host;                   // host.profile is unused: see profiles
  std::vector<std::string> profiles;  // --host, in order; formats with panels take several
  std::uint8_t flags = 0;
  std::string separator;          // UTF-8
  std::vector<std::string> rate;  // item keys passed to MarkItemHasBeenRated, in order
  bool shownItems = false;
  std::string format = "text";  // a name from RenderFormats()
  ColorMode color = ColorMode::kAuto;
};

// What one render gave, for the output formats.
struct RenderResult {
  std::string text;  // the display text in UTF-8, which the style runs count in
  // The answers to the two questions, asked only for formats that show them.
  bool isAnythingNew = false;
  bool isAnythingNeedingRating = false;
  zelmwhatsnew::StyleMap styles;
  std::optional<zelmwhatsnew::ItemMap> shownItems;  // only when asked for
  std::map<std::string, std::string> store;         // every entry after the display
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

// An output format: the text it writes to standard output.
struct RenderFormat {
  std::string_view name;
  bool severalPanels;   // takes several --host; the others render the first panel alone
  bool showsQuestions;  // writes isAnythingNew and isAnythingNeedingRating
  std::string (*render)(const RenderPage& page);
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
