// whatsnew inspect, run as a process: the list as the library loaded it.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "WhatsnewTest.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zelmtest::Fixture;
using InspectProgramTest = zelmtest::WhatsnewTest;

TEST_F(InspectProgramTest, InspectShowsTheLoadedList) {
  const json list = RunJson({"inspect", Fixture("WhatsNew.csv"), "--host", Fixture("user.json")});
  EXPECT_EQ(list.at("currentAppVersion"), "25.2.0.45");
  EXPECT_EQ(list.at("lastSeenAppVersion"), "");
  EXPECT_EQ(list.at("changesSinceVersion"), "25.1");
  EXPECT_EQ(list.at("seenAppVersions"), json::array({"25.2.0.45"}));
  EXPECT_EQ(list.at("seenGuids"), json::array());
  // This order differs from that of the items below, so a position in one array says nothing about
  // the other.
  EXPECT_EQ(list.at("orderedFeatureKeys"),
            json::array({"UNREVIEWED", "ZELM-100", "MISC", "BUGFIX", "INTERNAL"}));

  const json& items = list.at("items");
  std::vector<std::string> keys;
  for (const auto& item : items) keys.push_back(item.at("key"));
  // The items come sorted by key, and the fixed positions used below rest on it: 4 is ZELM-100 and
  // 1 is INTERNAL.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"BUGFIX", "INTERNAL", "MISC", "UNREVIEWED", "ZELM-100"}));

  const json& feature = items.at(4);
  EXPECT_EQ(feature.at("betaKey"), "Tagging");
  EXPECT_EQ(feature.at("fields").at("kFeatureViewMoreURL"), "https://forum.example.com/t/1");
  // Fatal, so a wrong count ends the test here instead of at(0) throwing on an empty array.
  ASSERT_EQ(feature.at("changes").size(), 2u);
  const json& change = feature.at("changes").at(0);
  // The field is in lower case although the item's key is ZELM-100.
  EXPECT_EQ(change.at("fields").at("kJIRAEpicID"), "zelm-100");
  EXPECT_EQ(change.at("fields").at("kSalienceOptional"), "headline");
  EXPECT_EQ(change.at("fields").size(), 10u);
  EXPECT_FALSE(change.at("unknownGroupingID"));
  // A GUID written out is 32 hex digits and 4 hyphens; only that length is compared.
  EXPECT_EQ(change.at("seenGuid").get<std::string>().size(), 36u);

  const json& internal = items.at(1).at("changes");
  ASSERT_EQ(internal.size(), 1u);
  // The change names misc, yet it stands under INTERNAL, not MISC, and is flagged.
  EXPECT_TRUE(internal.at(0).at("unknownGroupingID"));
  EXPECT_EQ(internal.at(0).at("fields").at("kJIRAEpicID"), "misc");
}

}  // namespace
