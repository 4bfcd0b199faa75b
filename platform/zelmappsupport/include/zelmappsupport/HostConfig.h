// Configuration of the application-support stand-in by its host (and tests).
#pragma once

#include <string>

#include "zelmappsupport/BetaFeatures.h"

namespace zelm::config {

// Adds a feature to the registry, or replaces the one under the same key.
void RegisterBetaFeature(const std::string& key, const feature::BetaFeature& feature,
                         bool enabled, bool availableForUserEnablement);
void SetFeatureEnabled(const std::string& key, bool enabled);
void SetFeatureAvailableForUserEnablement(const std::string& key, bool available);
void ClearBetaFeatures();

void SetInternalFeaturesAllowed(bool allowed);
void SetUsageLogging(bool logging);

// Back to the defaults: no features, no internal-features right, logging on.
void ResetAppSupport();

}  // namespace zelm::config
