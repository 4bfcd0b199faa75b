#include "Render.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>

#include "Error.h"
#include "RenderFormats.h"

namespace whatsnew {
namespace {

constexpr RenderFormat kFormats[] = {
    {"text", false, false,
     [](const RenderPage& page) { return RenderText(page.panels.front().result); }},
    {"ansi", false, false,
     [](const RenderPage& page) { return RenderAnsi(page.panels.front().result, page.color); }},
    {"html", true, false, RenderHtml},
    {"json", false, true,
     [](const RenderPage& page) { return RenderJson(page.panels.front().result); }},
};

// The questions go unasked for formats that do not show the answers: they
// change nothing, and on a large list each takes a walk over it.
RenderResult Render(const HostOptions& host, const RenderOptions& options, bool questions) {
  HostSession session(host);
  zelmwhatsnew::FeatureListData& list = session.List();
  for (const std::string& key : options.rate) list.MarkItemHasBeenRated(ToUTF8(key));

  const zelmwhatsnew::Flags flags(options.flags);
  RenderResult result;
  if (questions) {
    result.isAnythingNew = list.IsAnythingNew(flags);
    result.isAnythingNeedingRating = list.IsAnythingNeedingRating();
  }
  auto shown = options.shownItems ? std::make_shared<zelmwhatsnew::ItemMap>() : nullptr;
  const zelm::UTF16String text = list.GetFormattedTextForDisplay(
      flags, zelm::UTF8to16(ToUTF8(options.separator)), result.styles, shown);
  result.text = ToStd(text);
  if (shown) result.shownItems = std::move(*shown);
  result.store = session.GetStore().Entries();
  return result;
}

}  // namespace

std::span<const RenderFormat> RenderFormats() { return kFormats; }

std::optional<std::uint8_t> ParseFlags(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  // from_chars takes no sign, no blanks and no second prefix: exactly the
  // digits of the base must remain.
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || value > 255) {
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

namespace {

const RenderFormat& FindFormat(const std::string& name) {
  for (const RenderFormat& format : kFormats) {
    if (format.name == name) return format;
  }
  throw Error("whatsnew: render: unknown format " + name);
}

bool WantsColor(ColorMode mode) {
  return mode == ColorMode::kAlways || (mode == ColorMode::kAuto && ::isatty(STDOUT_FILENO) == 1);
}

// One panel per profile, each rendered from a freshly configured host; the
// label is the profile's file name.
std::vector<RenderPanel> RenderPanels(const RenderOptions& options, bool questions) {
  std::vector<RenderPanel> panels;
  if (options.profiles.empty()) {
    panels.push_back({"default host", Render(options.host, options, questions)});
  }
  for (const std::string& profile : options.profiles) {
    HostOptions host = options.host;
    host.profile = profile;
    panels.push_back(
        {std::filesystem::path(profile).filename().string(), Render(host, options, questions)});
  }
  return panels;
}

}  // namespace

int RunRender(const RenderOptions& options) {
  const RenderFormat& format = FindFormat(options.format);
  if (options.profiles.size() > 1 && !format.severalPanels) {
    throw Error("whatsnew: render: several --host profiles need --format html");
  }
  if (options.profiles.size() > 1 && options.host.state) {
    // Each persona would see what the one before it recorded.
    throw Error("whatsnew: render: --state takes a single --host");
  }
  RenderPage page{options.host.file, RenderPanels(options, format.showsQuestions),
                  WantsColor(options.color)};
  std::cout << format.render(page) << std::flush;
  return 0;
}

}  // namespace whatsnew
