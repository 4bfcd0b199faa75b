// A minimal host of zelmwhatsnew. It configures the platform libraries, offers
// a What's New file as the "csv" resource named by its path, loads the list
// and prints its display text with the styled runs applied: item names in
// brackets, links followed by their target in angle brackets. What the
// display records as seen is saved only once the text has been printed.
//
//   whatsnew_host WhatsNew.csv
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "zelmappsupport/HostConfig.h"
#include "zelmcore/HostConfig.h"
#include "zelmui/ResourceManager.h"
#include "zelmwhatsnew/PendingStore.h"
#include "zelmwhatsnew/WhatsNew.h"

namespace {

using zelm::UTF16String;
using zelm::UTF8String;
using zelm::feature::BetaFeature;

// What a real host takes from its build information and its beta feature
// service: the client version, two features and the user's rights.
void ConfigurePlatform() {
  zelm::config::SetClientVersion("25.2");
  zelm::config::SetClientBuildNumber("45");
  zelm::config::SetClientPlatform("Windows");
  zelm::config::RegisterBetaFeature(
      "AutoTagging",
      BetaFeature("ZELM-2101", u"Smart auto-tagging", u"Photos are tagged as you import them.",
                  zelm::feature::kVisibilityDefault, zelm::feature::kFeatureStagePublicBeta),
      /*enabled=*/true, /*availableForUserEnablement=*/true);
  zelm::config::RegisterBetaFeature(
      "PanelLayouts",
      BetaFeature("ZELM-2550", u"Flexible panel layouts", u"Arrange the panels your way.",
                  zelm::feature::kVisibilityDefault, zelm::feature::kFeatureStagePublicBeta),
      /*enabled=*/true, /*availableForUserEnablement=*/true);
  zelm::config::RegisterBetaFeature(
      "CloudSync",
      BetaFeature("ZELM-2210", u"Cloud library sync", u"One library on all your devices.",
                  zelm::feature::kVisibilityDefault, zelm::feature::kFeatureStagePublicBeta),
      /*enabled=*/false, /*availableForUserEnablement=*/true);
  zelm::config::SetInternalFeaturesAllowed(false);  // an external user: no internal view
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs count bytes of the UTF-8 form of the text. Entry n is the UTF-16
// position of the character that UTF-8 byte n belongs to; the last entry,
// for the end of the text, is the text's length.
std::vector<std::size_t> UTF16PositionsOfUTF8Bytes(const UTF16String& text) {
  const std::u16string_view view(text.data(), text.size());
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < view.size();) {
    const bool pair = view[i] >= 0xD800 && view[i] < 0xDC00 && i + 1 < view.size() &&
                      view[i + 1] >= 0xDC00 && view[i + 1] < 0xE000;
    const std::size_t units = pair ? 2 : 1;
    // Measured the way the library measures runs, so both agree on every unit.
    positions.insert(positions.end(), zelm::UTF8LengthOf(view.substr(i, units)), i);
    i += units;
  }
  positions.push_back(view.size());
  return positions;
}

// Text to insert at a UTF-16 position; at one position, closing marks
// (rank 0) go before opening ones (rank 1).
struct Mark {
  std::size_t position;
  int rank;
  UTF16String text;
};

std::vector<Mark> MarksOf(const zelmwhatsnew::StyleMap& styles, const UTF16String& text) {
  const std::vector<std::size_t> positions = UTF16PositionsOfUTF8Bytes(text);
  const auto at = [&positions](std::int32_t offset) {
    return positions.at(static_cast<std::size_t>(offset));
  };
  std::vector<Mark> marks;
  for (const auto& [style, runs] : styles) {
    for (const auto& [span, target] : runs) {
      const auto [start, length] = span;
      if (length <= 0) continue;
      if (style == zelmwhatsnew::kStyleItemName) {
        marks.push_back({at(start), 1, u"["});
        marks.push_back({at(start + length), 0, u"]"});
      } else if (!target.empty()) {
        marks.push_back({at(start + length), 0, u" <" + target + u">"});
      }
    }
  }
  std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) {
    return std::tie(a.position, a.rank, a.text) < std::tie(b.position, b.rank, b.text);
  });
  return marks;
}

UTF16String ApplyStyles(const UTF16String& text, const zelmwhatsnew::StyleMap& styles) {
  UTF16String result;
  std::size_t copied = 0;
  for (const Mark& mark : MarksOf(styles, text)) {
    result.append(text, copied, mark.position - copied).append(mark.text);
    copied = mark.position;
  }
  return result.append(text, copied);
}

int Run(const std::string& path) {
  ConfigurePlatform();

  // The host's resources hold the file under its path, with the type "csv".
  zelm::ui::ResourceManager resources;
  const UTF8String name(path.data(), path.size());
  resources.AddResource(zelm::UTF8to16(name), u"csv", ReadFile(path));

  // The persisted store; a real host keeps it in the user's preferences.
  std::map<UTF8String, UTF8String> store;
  const auto get = [&store](const UTF8String& key) {
    const auto found = store.find(key);
    return found == store.end() ? UTF8String() : found->second;
  };
  // Saves every write of a display at once, as a preferences file written
  // once would.
  const auto save = [&store](std::span<const zelmwhatsnew::PendingWrite> writes) {
    for (const auto& write : writes) store[write.key] = write.value;
    return true;
  };
  // The list writes what it displays before the panel is on screen: the
  // pending store holds those writes until the panel has been shown, so
  // that a panel never shown is never recorded as seen.
  zelmwhatsnew::PendingStore pending(get, save);

  const auto list = zelmwhatsnew::GetWhatsNew(name, &resources, pending.Getter(), pending.Setter());
  const zelmwhatsnew::Flags flags(zelmwhatsnew::kFlagNewChangesOnly |
                                  zelmwhatsnew::kFlagPlatformFilter);
  std::cout << "Anything new: " << (list->IsAnythingNew(flags) ? "yes" : "no") << "\n";

  zelmwhatsnew::StyleMap styles;
  const UTF16String text = list->GetFormattedTextForDisplay(flags, u"", styles, nullptr);
  std::cout << zelm::UTF16to8(ApplyStyles(text, styles)) << std::flush;
  // Shown: now the seen state may be saved. A panel that failed to show
  // would call pending.Discard() instead.
  if (!std::cout) {
    pending.Discard();
    return 1;
  }
  if (!pending.Commit()) {
    std::cerr << "whatsnew_host: the seen state was not saved: " << pending.LastError() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: whatsnew_host WHATSNEW.csv\n";
    return 2;
  }
  try {
    return Run(argv[1]);
  } catch (const std::exception& error) {
    std::cerr << "whatsnew_host: " << error.what() << "\n";
    return 1;
  }
}
