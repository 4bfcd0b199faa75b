/*
 * Builds the process-wide host state, the generated texts and the loaded lists that the measuring
 * programs share, and keeps each for reuse in function-local statics. PreparedList ties these
 * together: it configures the host, takes the text from Text, loads a list over a fresh
 * MemoryStore and, if asked, marks its content as seen. HostProfileJson reads back whatever
 * registry is installed, so the registry has to be set up before it is called. CList takes a
 * separate path through the C interface and leaves the host to its caller.
 */
#include "Scenarios.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "Generator.h"
#include "Store.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmcore/DebugDatabase.h"
#include "zelmcore/HostConfig.h"

namespace zelmbench {

void ConfigureHost(std::size_t features, Viewer viewer) {
  static std::optional<std::pair<std::size_t, Viewer>> current;
  if (current == std::make_pair(features, viewer)) return;
  zelm::config::ResetCore();
  zelm::config::ResetAppSupport();
  zelm::config::SetClientVersion("25.3");
  zelm::config::SetClientBuildNumber("120");
  InstallBetaRegistry(features);
  if (viewer == Viewer::kInternal) {
    zelm::config::SetInternalFeaturesAllowed(true);
    zelm::DebugDatabase::Instance().SetEntry(
        "zelmappsupport.betafeature.SimulateShowingAllOffFeaturesInWhatsNew", "true");
  }
  current = std::make_pair(features, viewer);
}

std::string HostProfileJson(bool internalFeaturesAllowed) {
  nlohmann::ordered_json registry = nlohmann::ordered_json::object();
  for (const auto& [key, feature] : zelm::feature::GetConstBetaFeatureMap()) {
    registry[key] = {{"jiraId", feature.GetJIRAID()},
                     {"name", zelm::UTF16to8(feature.GetDisplayName()).c_str()},
                     {"description", zelm::UTF16to8(feature.GetDisplayDescription()).c_str()},
                     {"visibility", static_cast<int>(feature.GetVisibility())},
                     {"stage", static_cast<int>(feature.GetStage())},
                     {"enabled", zelm::feature::IsFeatureEnabled(key.c_str())},
                     {"available", zelm::feature::IsAvailableForUserEnablement(key.c_str())}};
  }
  // The version and build repeat the literals in ConfigureHost; change them together, or the
  // profile describes a different client.
  const nlohmann::ordered_json profile = {
      {"client", {{"version", "25.3"}, {"build", "120"}, {"platform", "Windows"}}},
      {"internalFeaturesAllowed", internalFeaturesAllowed},
      {"betaFeatures", registry}};
  return profile.dump();
}

const zelm::UTF8String& Text(std::size_t rows, std::size_t features) {
  static std::map<std::pair<std::size_t, std::size_t>, zelm::UTF8String> texts;
  // Creates an empty entry on first use, which the next line fills. References handed out earlier
  // stay valid, because std::map does not move its elements.
  zelm::UTF8String& text = texts[{rows, features}];
  if (text.empty()) text = GenerateWhatsNewText({rows, features});
  return text;
}

zelmwhatsnew::FeatureListData& PreparedList(const Scenario& scenario) {
  static std::optional<Scenario> current;
  static std::unique_ptr<zelmwhatsnew::FeatureListData> list;
  // Runs even when the list is reused: another scenario or a direct ConfigureHost call may have
  // changed the host since.
  ConfigureHost(scenario.features, scenario.viewer);
  if (current == scenario) return *list;
  // Frees the old list before the new one is built, so that the two are never in memory together.
  list.reset();
  MemoryStore store;
  if (scenario.seenVersions > 0) {
    store.Put("WhatsNew.AllVersionSeenWhatsNew", GenerateSeenVersions(scenario.seenVersions));
  }
  list = std::make_unique<zelmwhatsnew::FeatureListData>(Text(scenario.rows, scenario.features),
                                                         store.Get(), store.Set());
  if (scenario.seen == SeenState::kAllSeen) {
    // A display without filters records everything shown; the refresh reads
    // it back as seen.
    zelmwhatsnew::StyleMap styles;
    list->GetFormattedTextForDisplay(zelmwhatsnew::Flags(kNoFlags), zelm::UTF16String(), styles,
                                     nullptr);
    list->RefreshInternalSeenState();
  }
  current = scenario;
  return *list;
}

void FailCall(const char* call) {
  std::fprintf(stderr, "%s: %s\n", call, zwn_last_error());
  std::exit(1);
}

CList::CList(const zelm::UTF8String& text) {
  // Each call needs the result of the one before, and || stops at the first failure.
  if (zwn_memory_store_new(&memory_) != ZWN_OK ||
      zwn_memory_store_as_store(memory_, &store_) != ZWN_OK ||
      zwn_list_load(text.data(), text.size(), &store_, &list_) != ZWN_OK) {
    FailCall("loading");
  }
}

CList::~CList() {
  // The list goes first, since it was loaded over the store that memory_ backs.
  zwn_list_free(list_);
  zwn_memory_store_free(memory_);
}

}  // namespace zelmbench
