// The configuration API of the stand-ins and what the library reads through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmcore/Client.h"
#include "zelmcore/DebugDatabase.h"
#include "zelmcore/HostConfig.h"
#include "zelmui/ResourceManager.h"

namespace {

using zelmtest::ToStd;
using zelmtest::U8;

// Visibility and stage are fixed here, so tests vary only the id and the name; the registry test
// reads both fixed values back.
zelm::feature::BetaFeature Feature(const std::string& jira, const char16_t* name) {
  return zelm::feature::BetaFeature(jira, name, u"description",
                                    zelm::feature::kVisibilityHiddenByDefault,
                                    zelm::feature::kFeatureStageInDevelopment);
}

TEST(DebugDatabase, StoresEntriesUntilReset) {
  // The database is a single instance shared by the process, so entries set here would reach later
  // tests without the reset at the end.
  auto& db = zelm::DebugDatabase::Instance();
  EXPECT_EQ(ToStd(db.GetEntry(U8("missing"))), "");
  EXPECT_EQ(ToStd(db.GetEntry(U8("missing"), U8("fallback"))), "fallback");
  db.SetEntry(U8("b"), U8("2"));
  db.SetEntry(U8("a"), U8("1"));
  // Overwrites "1" with an empty value instead of removing the key, so the lookup below must not
  // use the fallback and the entry count stays at 2.
  db.SetEntry(U8("a"), U8(""));
  EXPECT_EQ(ToStd(db.GetEntry(U8("a"), U8("fallback"))), "") << "an empty value is a value";
  EXPECT_EQ(ToStd(db.GetEntry(U8("b"))), "2");
  const auto all = db.GetAllEntries();
  ASSERT_EQ(all.size(), 2u);
  // "b" was set first, so finding "a" at the front shows that entries are ordered by key and not
  // by insertion.
  EXPECT_EQ(ToStd(all.begin()->first), "a");

  zelm::config::ResetCore();
  EXPECT_TRUE(db.GetAllEntries().empty());
}

// Checks the defaults, then configured values, then the defaults again. The first part relies on
// earlier tests having reset what they changed.
TEST(Client, ReportsConfiguredValuesAndDefaults) {
  EXPECT_EQ(ToStd(zelm::GetClientVersion()), "1.0");
  EXPECT_EQ(ToStd(zelm::GetClientBuildNumber()), "0");
  EXPECT_EQ(ToStd(zelm::GetClientPlatform()), "Windows");
  EXPECT_FALSE(zelm::ApplicationStateManager::IsTerminating());

  zelm::config::SetClientVersion(U8("25.2"));
  zelm::config::SetClientBuildNumber(U8("45"));
  zelm::config::SetClientPlatform(U8("Mac"));
  zelm::config::SetTerminating(true);
  EXPECT_EQ(ToStd(zelm::GetClientVersion()), "25.2");
  EXPECT_EQ(ToStd(zelm::GetClientBuildNumber()), "45");
  EXPECT_EQ(ToStd(zelm::GetClientPlatform()), "Mac");
  EXPECT_TRUE(zelm::ApplicationStateManager::IsTerminating());

  // One call restores the three texts and the terminating flag, which would otherwise stay true
  // for later tests in the process.
  zelm::config::ResetCore();
  EXPECT_EQ(ToStd(zelm::GetClientVersion()), "1.0");
  EXPECT_EQ(ToStd(zelm::GetClientBuildNumber()), "0");
  EXPECT_EQ(ToStd(zelm::GetClientPlatform()), "Windows");
  EXPECT_FALSE(zelm::ApplicationStateManager::IsTerminating());
}

TEST(BetaFeatures, RegistryIsOrderedByKeyAndSwitchedPerFeature) {
  zelm::config::RegisterBetaFeature("zeta", Feature("ZELM-3", u"Zeta"), true, false);
  zelm::config::RegisterBetaFeature("Alpha", Feature("ZELM-1", u"Alpha"), false, true);
  zelm::config::RegisterBetaFeature("beta", Feature("ZELM-2", u"Old"), false, false);
  // The second registration under "beta" replaces the switches as well as the feature: false,
  // false becomes true, true, as the table below expects.
  zelm::config::RegisterBetaFeature("beta", Feature("ZELM-2", u"Beta"), true, true);

  std::vector<std::string> keys;
  // Keys were registered with "zeta" first, so the expected order cannot come from insertion.
  for (const auto& [key, feature] : zelm::feature::GetConstBetaFeatureMap()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "zeta"}));
  // A reference into the registry's map, to be used only before ClearBetaFeatures empties it.
  const auto& beta = zelm::feature::GetConstBetaFeatureMap().at("beta");
  EXPECT_EQ(ToStd(beta.GetDisplayName()), "Beta") << "registering again replaces";
  EXPECT_EQ(beta.GetJIRAID(), "ZELM-2");
  EXPECT_EQ(beta.GetVisibility(), zelm::feature::kVisibilityHiddenByDefault);
  EXPECT_EQ(beta.GetStage(), zelm::feature::kFeatureStageInDevelopment);

  // "zeta" and "Alpha" have opposite switch settings, so mixing up the two queries would show.
  // "ALPHA" shows that keys are case-sensitive, and an unregistered key reads as false in both
  // queries.
  struct Case {
    const char* key;
    bool enabled;
    bool available;
  } cases[] = {{"zeta", true, false},
               {"Alpha", false, true},
               {"beta", true, true},
               {"ALPHA", false, false},
               {"unknown", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(zelm::feature::IsFeatureEnabled(c.key), c.enabled);
    EXPECT_EQ(zelm::feature::IsAvailableForUserEnablement(c.key), c.available);
  }
  // A null key is answered with false, like an unknown one.
  EXPECT_FALSE(zelm::feature::IsFeatureEnabled(nullptr));

  // Each setter changes one switch of an existing entry, without registering the feature again.
  zelm::config::SetFeatureEnabled("Alpha", true);
  zelm::config::SetFeatureAvailableForUserEnablement("zeta", true);
  zelm::config::SetFeatureEnabled("unknown", true);
  EXPECT_TRUE(zelm::feature::IsFeatureEnabled("Alpha"));
  EXPECT_TRUE(zelm::feature::IsAvailableForUserEnablement("zeta"));
  EXPECT_FALSE(zelm::feature::IsFeatureEnabled("unknown")) << "switches need a registered key";

  // The switches go with the registrations, so "beta", enabled until now, reads as disabled.
  zelm::config::ClearBetaFeatures();
  EXPECT_TRUE(zelm::feature::GetConstBetaFeatureMap().empty());
  EXPECT_FALSE(zelm::feature::IsFeatureEnabled("beta"));
}

// The defaults differ: internal features start as not allowed, while usage logging starts on. Both
// are flipped so that the reset has something to undo.
TEST(BetaFeatures, RightsAndLoggingUntilReset) {
  EXPECT_FALSE(zelm::feature::IsEntitlementSetToInternalFeaturesAllowed());
  EXPECT_TRUE(zelm::analytics::SDMUsageLogger::IsLogging());
  zelm::config::RegisterBetaFeature("k", Feature("ZELM-9", u"K"), true, true);
  zelm::config::SetInternalFeaturesAllowed(true);
  zelm::config::SetUsageLogging(false);
  EXPECT_TRUE(zelm::feature::IsEntitlementSetToInternalFeaturesAllowed());
  EXPECT_FALSE(zelm::analytics::SDMUsageLogger::IsLogging());

  // Covers the feature registry and both flags, so no separate ClearBetaFeatures is needed.
  zelm::config::ResetAppSupport();
  EXPECT_FALSE(zelm::feature::IsEntitlementSetToInternalFeaturesAllowed());
  EXPECT_TRUE(zelm::analytics::SDMUsageLogger::IsLogging());
  EXPECT_TRUE(zelm::feature::GetConstBetaFeatureMap().empty());
}

// Name and type together identify a resource: the second csv replaces the first, while the png of
// the same name stays separate.
TEST(ResourceManager, FindsResourcesByNameAndType) {
  zelm::ui::ResourceManager resources;
  resources.AddResource(u"WhatsNew", u"csv", {1, 2});
  resources.AddResource(u"WhatsNew", u"csv", {3});
  resources.AddResource(u"WhatsNew", u"png", {9});

  // Starts with more bytes than the resource has, so loading {3} must replace the content and
  // shrink the buffer, not append or overwrite in place.
  std::vector<std::uint8_t> buffer{7, 7};
  EXPECT_TRUE(resources.LoadResource(u"WhatsNew", u"csv", buffer));
  EXPECT_EQ(buffer, std::vector<std::uint8_t>{3}) << "adding again replaces";
  EXPECT_TRUE(resources.LoadResource(u"WhatsNew", u"png", buffer));
  EXPECT_EQ(buffer, std::vector<std::uint8_t>{9});

  // Filled again so that a failed load that cleared or changed it would be noticed. Both names
  // below differ from the stored ones only in case.
  buffer = {7, 7};
  EXPECT_FALSE(resources.LoadResource(u"WhatsNew", u"CSV", buffer));
  EXPECT_FALSE(resources.LoadResource(u"whatsnew", u"csv", buffer));
  EXPECT_EQ(buffer, (std::vector<std::uint8_t>{7, 7})) << "a miss leaves the buffer alone";
}

}  // namespace
