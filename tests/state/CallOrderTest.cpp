// The order in which the rating rules ask the host. The three questions have
// no side effects of their own, so this program puts recording versions of
// them in front of the stand-ins' (the executable's definitions win over the
// shared libraries'); each records its name and forwards to the stand-in, so
// zelm::config still sets the answers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "StateSupport.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmcore/Client.h"
#include "zelmcore/HostConfig.h"

namespace {

std::vector<std::string> recorded;

using Question = bool (*)();

// The stand-in's definition of a question, found behind this program's.
Question StandIn(const char* mangledName) {
  void* found = dlsym(RTLD_NEXT, mangledName);
  if (found == nullptr) throw std::runtime_error(std::string("no stand-in for ") + mangledName);
  return std::bit_cast<Question>(found);
}

bool Ask(const char* name, const char* mangledName) {
  recorded.push_back(name);
  return StandIn(mangledName)();
}

}  // namespace

bool zelm::analytics::SDMUsageLogger::IsLogging() {
  return Ask("IsLogging", "_ZN4zelm9analytics14SDMUsageLogger9IsLoggingEv");
}

bool zelm::feature::IsEntitlementSetToInternalFeaturesAllowed() {
  return Ask("Right", "_ZN4zelm7feature41IsEntitlementSetToInternalFeaturesAllowedEv");
}

bool zelm::ApplicationStateManager::IsTerminating() {
  return Ask("IsTerminating", "_ZN4zelm23ApplicationStateManager13IsTerminatingEv");
}

namespace {

using namespace statetest;
using Calls = std::vector<std::string>;

TEST(CallOrderTest, QuestionsReachTheStandIns) {
  zelm::config::SetUsageLogging(false);
  zelm::config::SetInternalFeaturesAllowed(true);
  zelm::config::SetTerminating(true);
  recorded.clear();
  EXPECT_FALSE(zelm::analytics::SDMUsageLogger::IsLogging());
  EXPECT_TRUE(zelm::feature::IsEntitlementSetToInternalFeaturesAllowed());
  EXPECT_TRUE(zelm::ApplicationStateManager::IsTerminating());
  EXPECT_EQ(recorded, (Calls{"IsLogging", "Right", "IsTerminating"}));
}

TEST(CallOrderTest, AnalyticsDisabledAsksLoggingFirst) {
  struct Case {
    const char* name;
    bool logging;
    bool right;
    Calls expected;
  } cases[] = {
      {"logging on: the right is not asked", true, false, {"IsLogging"}},
      {"logging on with the right", true, true, {"IsLogging"}},
      {"logging off", false, false, {"IsLogging", "Right"}},
      {"logging off with the right", false, true, {"IsLogging", "Right"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zelm::config::SetUsageLogging(c.logging);
    zelm::config::SetInternalFeaturesAllowed(c.right);
    recorded.clear();
    FeatureListItem::AnalyticsDisabled();
    EXPECT_EQ(recorded, c.expected);
  }
}

// In rating mode the item asks whether the application is terminating, then
// the logging state, then the right, before anything else.
TEST(CallOrderTest, RatingGateAsksTerminatingThenLoggingThenRight) {
  RegisterFeature("beta1", "ZELM-1", true, false);
  const auto item = MakeItem("ZELM-1", "beta1", "N", "D", 0, {{.message = "m"}});
  const Flags rating{zelmwhatsnew::kFlagRatingMode};
  struct Case {
    const char* name;
    bool terminating;
    bool logging;
    Calls expectedPrefix;
  } cases[] = {
      {"terminating", true, false, {"IsTerminating"}},
      {"logging on", false, true, {"IsTerminating", "IsLogging"}},
      {"logging off", false, false, {"IsTerminating", "IsLogging", "Right"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zelm::config::SetTerminating(c.terminating);
    zelm::config::SetUsageLogging(c.logging);
    zelm::config::SetInternalFeaturesAllowed(false);
    recorded.clear();
    EXPECT_FALSE(item->ShouldShowItemToUser(rating, {}, {}));
    ASSERT_GE(recorded.size(), c.expectedPrefix.size());
    EXPECT_EQ(
        Calls(recorded.begin(), recorded.begin() + static_cast<long>(c.expectedPrefix.size())),
        c.expectedPrefix);
  }
  // Terminating ends the question before the logging state is asked.
  zelm::config::SetTerminating(true);
  recorded.clear();
  item->ShouldShowItemToUser(rating, {}, {});
  EXPECT_EQ(recorded, Calls{"IsTerminating"});
}

}  // namespace
