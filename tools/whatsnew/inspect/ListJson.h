// A loaded list as the JSON that whatsnew inspect prints.
#pragma once

#include <string>

#include "zelmwhatsnew/FeatureListData.h"

namespace whatsnew::inspect {

// {"currentAppVersion", "lastSeenAppVersion", "changesSinceVersion",
// "seenAppVersions" (sorted), "seenGuids" (sorted), "orderedFeatureKeys",
// "items" (sorted by key)}: each item with its fields, identities and change
// lines, the field maps keyed and sorted by the constants' values; on one
// line, without a line feed.
std::string ListJson(const zelmwhatsnew::FeatureListData& list);

}  // namespace whatsnew::inspect
