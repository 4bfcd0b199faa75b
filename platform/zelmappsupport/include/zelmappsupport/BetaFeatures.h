// The registry of beta features, the user's rights and the usage logger.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "zelmcore/Strings.h"

namespace zelm::feature {

// Where a feature is visible; only kVisibilityHiddenByDefault has a meaning
// of its own to the feature list.
enum VisibilityInAllClientApps : std::int32_t {
  kVisibilityDefault = 0,
  kVisibilityHiddenByDefault = 1,
};

// How far a feature has come.
enum FeatureStage : std::int32_t {
  kFeatureStagePublicBeta = 0,
  kFeatureStageInternal = 1,
  kFeatureStageInDevelopment = 2,
  kFeatureStageReleased = 3,
};

class BetaFeature {
 public:
  BetaFeature(std::string jiraID, UTF16String displayName, UTF16String displayDescription,
              VisibilityInAllClientApps visibility, FeatureStage stage)
      : jiraID_(std::move(jiraID)),
        displayName_(std::move(displayName)),
        displayDescription_(std::move(displayDescription)),
        visibility_(visibility),
        stage_(stage) {}

  const std::string& GetJIRAID() const noexcept { return jiraID_; }
  const UTF16String& GetDisplayName() const noexcept { return displayName_; }
  const UTF16String& GetDisplayDescription() const noexcept { return displayDescription_; }
  VisibilityInAllClientApps GetVisibility() const noexcept { return visibility_; }
  FeatureStage GetStage() const noexcept { return stage_; }

 private:
  std::string jiraID_;
  UTF16String displayName_;
  UTF16String displayDescription_;
  VisibilityInAllClientApps visibility_;
  FeatureStage stage_;
};

using BetaFeatureMap = std::map<std::string, BetaFeature>;

// The registry, ordered by beta feature key. The reference stays valid until
// the host next changes the registry.
const BetaFeatureMap& GetConstBetaFeatureMap();

// True when the feature is switched on for this user; false for unknown keys
// (and for null).
bool IsFeatureEnabled(const char* key);
// True when this user may switch the feature on; false for unknown keys (and
// for null).
bool IsAvailableForUserEnablement(const char* key);
// True when this user may see internal features.
bool IsEntitlementSetToInternalFeaturesAllowed();

}  // namespace zelm::feature

namespace zelm::analytics {

class SDMUsageLogger {
 public:
  // True when usage logging is on.
  static bool IsLogging();
};

}  // namespace zelm::analytics
