/*
 * Keeps beta features, their per-user switches and two global settings in one process-wide state,
 * which host configuration calls write and library queries read. A feature's description and its
 * switches sit in two maps under the same key, and registering or clearing changes both under one
 * lock. Switch queries copy a bool out under that lock, while the two global settings are atomics
 * read without it.
 */
#include "zelmappsupport/BetaFeatures.h"

#include <atomic>
#include <mutex>

#include "zelmappsupport/HostConfig.h"

namespace zelm {
namespace {

struct FeatureSwitches {
  bool enabled = false;
  bool availableForUserEnablement = false;
};

struct AppSupportState {
  std::mutex mutex;  // guards switches; the map itself is the host's to change
  feature::BetaFeatureMap features;
  std::map<std::string, FeatureSwitches> switches;  // the same keys as features
  std::atomic<bool> internalFeaturesAllowed = false;
  std::atomic<bool> usageLogging = true;
};

// Never destroyed, so that threads still running at exit may use it.
AppSupportState& State() {
  // Built on the first call, and C++ makes that initialization thread-safe, so static initializers
  // elsewhere can call in early.
  static AppSupportState* const state = new AppSupportState;
  return *state;
}

// The switches of a registered key, or null.
const FeatureSwitches* FindSwitches(const char* key) {
  // Callers must hold the mutex and finish with the returned pointer before releasing it, since it
  // points into the map.
  if (key == nullptr) return nullptr;
  const auto found = State().switches.find(key);
  return found == State().switches.end() ? nullptr : &found->second;
}

}  // namespace

namespace feature {

// Takes no lock: one held here would end on return, before the caller reads through the reference.
const BetaFeatureMap& GetConstBetaFeatureMap() { return State().features; }

bool IsFeatureEnabled(const char* key) {
  std::lock_guard lock(State().mutex);
  const FeatureSwitches* switches = FindSwitches(key);
  return switches != nullptr && switches->enabled;
}

bool IsAvailableForUserEnablement(const char* key) {
  std::lock_guard lock(State().mutex);
  const FeatureSwitches* switches = FindSwitches(key);
  return switches != nullptr && switches->availableForUserEnablement;
}

bool IsEntitlementSetToInternalFeaturesAllowed() { return State().internalFeaturesAllowed.load(); }

}  // namespace feature

namespace analytics {

bool SDMUsageLogger::IsLogging() { return State().usageLogging.load(); }

}  // namespace analytics

namespace config {

void RegisterBetaFeature(const std::string& key, const feature::BetaFeature& feature, bool enabled,
                         bool availableForUserEnablement) {
  std::lock_guard lock(State().mutex);
  State().features.insert_or_assign(key, feature);
  // Registering an enabled key again with false, false therefore turns it off.
  State().switches.insert_or_assign(key, FeatureSwitches{enabled, availableForUserEnablement});
}

void SetFeatureEnabled(const std::string& key, bool enabled) {
  std::lock_guard lock(State().mutex);
  const auto found = State().switches.find(key);
  // Using find rather than operator[] keeps an unknown key from gaining switches without a
  // feature.
  if (found != State().switches.end()) found->second.enabled = enabled;
}

void SetFeatureAvailableForUserEnablement(const std::string& key, bool available) {
  std::lock_guard lock(State().mutex);
  const auto found = State().switches.find(key);
  if (found != State().switches.end()) found->second.availableForUserEnablement = available;
}

void ClearBetaFeatures() {
  std::lock_guard lock(State().mutex);
  State().features.clear();
  State().switches.clear();
}

void SetInternalFeaturesAllowed(bool allowed) { State().internalFeaturesAllowed.store(allowed); }
void SetUsageLogging(bool logging) { State().usageLogging.store(logging); }

void ResetAppSupport() {
  // Takes the non-recursive mutex itself, so this function must not hold it; other threads may see
  // a half-finished reset.
  ClearBetaFeatures();
  SetInternalFeaturesAllowed(false);
  SetUsageLogging(true);
}

}  // namespace config
}  // namespace zelm
