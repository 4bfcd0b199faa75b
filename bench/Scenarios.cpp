#include "Scenarios.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "Generator.h"
#include "Store.h"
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

const zelm::UTF8String& Text(std::size_t rows, std::size_t features) {
  static std::map<std::pair<std::size_t, std::size_t>, zelm::UTF8String> texts;
  zelm::UTF8String& text = texts[{rows, features}];
  if (text.empty()) text = GenerateWhatsNewText({rows, features});
  return text;
}

zelmwhatsnew::FeatureListData& PreparedList(const Scenario& scenario) {
  static std::optional<Scenario> current;
  static std::unique_ptr<zelmwhatsnew::FeatureListData> list;
  ConfigureHost(scenario.features, scenario.viewer);
  if (current == scenario) return *list;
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

}  // namespace zelmbench
