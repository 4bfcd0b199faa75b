// whatsnew render: loads a What's New file, rates, asks what is new and
// writes the display text in one of the output formats.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/Command.h"
#include "common/Host.h"
#include "common/Options.h"
#include "render/Page.h"

namespace whatsnew::render {

// When the ansi format writes escapes: always, never, or when standard
// output is a terminal.
enum class ColorMode { kAuto, kAlways, kNever };
inline const Choices<ColorMode> kColorChoices = {
    {"auto", ColorMode::kAuto}, {"always", ColorMode::kAlways}, {"never", ColorMode::kNever}};

struct RenderOptions {
  HostOptions host;                   // host.profile and host.stateAccess are unused
  bool readOnly = false;              // --read-only: the store is read, never written
  std::vector<std::string> profiles;  // --host, in order; formats with panels take several
  std::uint8_t flags = 0;
  std::string separator;          // UTF-8
  std::vector<std::string> rate;  // item keys passed to MarkItemHasBeenRated, in order
  bool shownItems = false;
  std::string format = "text";  // a name from RenderFormats()
  ColorMode color = ColorMode::kAuto;
  std::optional<std::string> output;  // -o FILE; standard output when absent or "-"
  bool watch = false;                 // --watch: rewrite the output on every change
};

// render FILE [--host PROFILE.json]... [--state STORE.sqlite [--read-only]]
// [--client-version VERSION] [--platform NAME] [--flags N]
// [--separator TEXT] [--rate KEY]... [--shown-items] [--format FORMAT]
// [--color WHEN] [-o FILE [--watch]].
void SetUpRenderCommand(CLI::App& command, Run& run);

// One render of the session's list: MarkItemHasBeenRated for each key of
// options.rate (adding to `rated` those that name an item), then
// IsAnythingNew, IsAnythingNeedingRating and the display with the options'
// flags and separator, and the store after it. The session's list is
// released after the display (see HostSession::ReleaseList).
RenderResult RenderSession(HostSession& session, const RenderOptions& options,
                           std::set<std::string>& rated);

// Display flags written as decimal or 0x-hex, 0 to 255; nothing otherwise.
std::optional<std::uint8_t> ParseFlags(std::string_view text);

// Runs the render and prints it (or writes it to -o FILE); returns the exit
// status. The store is written only once the output has been written and
// flushed without error (see Store.h). With --watch it renders again on
// every change of FILE or a profile until it is stopped (WatchAndWrite in
// Watch.h); a --state store is then only read.
int RunRender(const RenderOptions& options);

}  // namespace whatsnew::render
