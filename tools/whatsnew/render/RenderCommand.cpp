#include "render/RenderCommand.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>

#include "common/Error.h"
#include "common/Files.h"
#include "common/Output.h"
#include "common/Usage.h"
#include "common/Utf8.h"
#include "common/Watch.h"
#include "render/Formats.h"
#include "zelmcore/Client.h"

namespace whatsnew::render {
namespace {

CLI::Validator FlagsValidator() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        return ParseFlags(text)
                   ? std::string()
                   : "expected a decimal or 0x-hex number from 0 to 255, not '" + text + "'";
      },
      "");
}

// What the flags of --flags and the offsets of --format json mean, below the
// options of render --help.
constexpr const char* kRenderFooter =
    "Display flags (--flags), added together:\n"
    "  0x01  new only: only what the user has not seen yet\n"
    "  0x02  platform: drop the changes for another platform\n"
    "  0x04  relevance: drop the changes relevant to no version in which the user saw\n"
    "        What's New\n"
    "  0x08  salience: filter the changes by their salience\n"
    "  0x10  rating: the rating panel, the seen and unrated items that ask for a rating\n"
    "In --format json the style runs are [start, length, \"target\"], start and length\n"
    "counted in UTF-8 bytes of \"text\".";

// NO_COLOR set to any text, or a terminal that says it cannot draw, turns
// the escapes off unless they are asked for; an output file is no terminal.
bool WantsColor(ColorMode mode, bool toFile) {
  if (mode != ColorMode::kAuto) return mode == ColorMode::kAlways;
  if (toFile) return false;
  const char* noColor = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  if ((noColor != nullptr && *noColor != '\0') ||
      (term != nullptr && std::string(term) == "dumb")) {
    return false;
  }
  return ::isatty(STDOUT_FILENO) == 1;
}

// A persona's label names its client platform unless that is Windows, the
// platform of the default host, so that personas on other platforms, which
// see other change lines, are told apart.
std::string PersonaLabel(std::string name) {
  const std::string platform = ToStd(zelm::GetClientPlatform());
  if (!platform.empty() && platform != "Windows") name += " (" + platform + ")";
  return name;
}

// One panel per profile, each rendered from a freshly configured host; the
// label is the profile's file name. The profiles are read first, then the
// file: once, since a stream can be read only once, and the last panel
// takes its bytes. `store` is set to the store of the last panel, to be
// committed after the output.
std::vector<RenderPanel> RenderPanels(const RenderOptions& options, std::set<std::string>& rated,
                                      std::shared_ptr<Store>& store) {
  HostOptions host = options.host;
  host.stateAccess = options.readOnly ? StoreAccess::kRead : StoreAccess::kWrite;
  std::vector<std::pair<std::string, HostProfile>> profiles;  // label, profile
  if (options.profiles.empty()) profiles.emplace_back("default host", DefaultProfile());
  for (const std::string& path : options.profiles) {
    profiles.emplace_back(Utf8Path(FileSystemPath(path).filename()), LoadProfile(path));
  }
  std::vector<std::uint8_t> bytes = ReadFileBytes(options.host.file);
  std::vector<RenderPanel> panels;
  panels.reserve(profiles.size());
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    const bool last = i + 1 == profiles.size();
    HostSession session(host, profiles[i].second, last ? std::move(bytes) : bytes);
    RenderResult result = RenderSession(session, options, rated);
    panels.push_back({PersonaLabel(profiles[i].first), std::move(result)});
    store = session.SharedStore();
  }
  return panels;
}

// What the author may not have meant, said once after the output.
void NoteSurprises(const RenderOptions& options, const std::set<std::string>& rated,
                   bool anyChangeRow) {
  if (options.profiles.empty()) {
    Note(
        "no --host profile was given, so the registry of beta features is empty and the rows "
        "of features go to the internal section, hidden from external users");
  }
  std::set<std::string> noted;
  for (const std::string& key : options.rate) {
    if (rated.count(key) == 0 && noted.insert(key).second) {
      Note("--rate=" + key + ": no item of " + options.host.file +
           " has this key; nothing was rated");
    }
  }
  if (!anyChangeRow) {
    Note("no row of " + options.host.file +
         " is a change row (ten comma-separated fields and a grouping ID), so the panel shows "
         "no change: whatsnew lint says why");
  }
}

// One render, written out, then the store and the notes.
int RenderOnce(const RenderOptions& options) {
  std::set<std::string> rated;
  std::shared_ptr<Store> store;
  bool anyChangeRow = false;
  {
    const RenderPage page{options.host.file, RenderPanels(options, rated, store),
                          WantsColor(options.color, IsOutputFile(options.output))};
    // The file is the same for every panel.
    anyChangeRow = !page.panels.empty() && page.panels.back().result.anyChangeRow;
    // A failed write is the one message, without the notes.
    WriteOutput(options.output, FindFormat(options.format).render(page));
  }
  // Only what was written out is recorded as seen: a failure, or a signal,
  // before this line leaves the store as it was.
  store->Commit();
  NoteSurprises(options, rated, anyChangeRow);
  return 0;
}

}  // namespace

RenderResult RenderSession(HostSession& session, const RenderOptions& options,
                           std::set<std::string>& rated) {
  zelmwhatsnew::FeatureListData& list = session.List();
  for (const std::string& key : options.rate) {
    if (list.GetFeatureItems().count(ToUTF8(key)) != 0) rated.insert(key);
    list.MarkItemHasBeenRated(ToUTF8(key));
  }

  const zelmwhatsnew::Flags flags(options.flags);
  RenderResult result;
  result.isAnythingNew = list.IsAnythingNew(flags);
  result.isAnythingNeedingRating = list.IsAnythingNeedingRating();
  auto shown = options.shownItems ? std::make_shared<zelmwhatsnew::ItemMap>() : nullptr;
  zelm::UTF16String text = list.GetFormattedTextForDisplay(
      flags, zelm::UTF8to16(ToUTF8(options.separator)), result.styles, shown);
  if (shown) result.shownItems = std::move(*shown);
  for (const auto& entry : list.GetFeatureItems()) {
    if (!entry.second->GetAllChanges().empty()) {
      result.anyChangeRow = true;
      break;
    }
  }
  // The list is not needed again: its memory serves the text's UTF-8, so
  // that the two are not held at once.
  session.ReleaseList();
  result.text = ToStd(text);
  text = zelm::UTF16String();
  result.store = session.GetStore().Entries();
  return result;
}

void SetUpRenderCommand(CLI::App& command, Run& run) {
  command.description(
      "Load FILE, rate, and print the display text that GetFormattedTextForDisplay gives");
  auto options = std::make_shared<RenderOptions>();
  auto flags = std::make_shared<std::string>("0");
  AddFileArgument(command, options->host.file, "The What's New file (CSV); - is standard input");
  AddStateOption(command, options->host.state);
  AddReadOnlyOption(command, options->readOnly);
  AddClientOptions(command);
  AddHostOption(command, options->profiles,
                "Host profile (JSON) to configure the platform; --format html takes several and "
                "shows one panel per profile");
  command.footer(kRenderFooter);
  command.add_option("--flags", *flags, "Display flags, decimal or 0x-hex (default 0; see below)")
      ->type_name("N")
      ->check(FlagsValidator());
  command.add_option("--separator", options->separator, "Text placed after every shown item")
      ->type_name("TEXT");
  command.add_option("--rate", options->rate, "Mark the item KEY as rated first (repeatable)")
      ->type_name("KEY")
      ->allow_extra_args(false);
  command.add_flag("--shown-items", options->shownItems, "Add the shown items to json output");
  Choices<std::string> formats;
  for (const auto& format : RenderFormats()) formats.emplace_back(format.name, format.name);
  AddFormatOption(command, options->format, formats, "Output format (default text)");
  AddChoiceOption(command, "--color", options->color, kColorChoices,
                  "ansi: write escapes always, never, or when stdout is a terminal (auto, the "
                  "default), NO_COLOR is empty or unset and TERM is not dumb",
                  "WHEN");
  AddOutputOption(command, options->output);
  AddWatchOption(command, options->watch);
  command.callback([&run, options, flags] {
    options->flags = *ParseFlags(*flags);
    run = [options] { return RunRender(*options); };
  });
}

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

int RunRender(const RenderOptions& options) {
  const RenderFormat& format = FindFormat(options.format);
  if (options.profiles.size() > 1 && !format.severalPanels) {
    throw Error("several --host profiles need --format html");
  }
  if (options.profiles.size() > 1 && options.host.state) {
    // Each persona would see what the one before it recorded.
    throw Error("--state takes a single --host");
  }
  if (options.readOnly && !options.host.state) throw Error("--read-only needs --state");
  if (options.watch && options.host.state && !options.readOnly) {
    throw Error(
        "--watch with --state needs --read-only: every rewrite would record what it showed as "
        "seen, so that the next one shows less");
  }
  std::vector<std::string> inputs = options.profiles;
  inputs.insert(inputs.begin(), options.host.file);
  std::vector<std::string> kept = inputs;  // what -o may not overwrite
  if (options.host.state) kept.push_back(*options.host.state);
  CheckOutput(options.output, options.watch, kept);
  if (!options.watch) return RenderOnce(options);
  return WatchAndWrite({inputs, *options.output, [options] { return RenderOnce(options); }});
}

}  // namespace whatsnew::render
