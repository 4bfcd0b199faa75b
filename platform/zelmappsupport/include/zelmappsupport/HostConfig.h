// Configuration of the application-support stand-in by its host (and tests).
#pragma once

#include <string>

#include "zelmappsupport/BetaFeatures.h"

namespace zelm::config {

// Adds a feature to the registry, or replaces the one under the same key
// together with its switches. Changing the registry invalidates references
// from GetConstBetaFeatureMap; do it while the library is not using them.
void RegisterBetaFeature(const std::string& key, const feature::BetaFeature& feature, bool enabled,
                         bool availableForUserEnablement);
// Switch a registered feature; keys that are not registered are ignored.
void SetFeatureEnabled(const std::string& key, bool enabled);
void SetFeatureAvailableForUserEnablement(const std::string& key, bool available);
void ClearBetaFeatures();

void SetInternalFeaturesAllowed(bool allowed);
void SetUsageLogging(bool logging);

// Back to the defaults: no features, no internal-features right, logging on.
void ResetAppSupport();

}  // namespace zelm::config
