// A loaded list as the JSON that whatsnew inspect prints.
#pragma once

#include <ostream>
#include <string>

#include "zelmwhatsnew/FeatureListData.h"

namespace whatsnew::inspect {

// {"currentAppVersion", "lastSeenAppVersion", "changesSinceVersion",
// "seenAppVersions" (sorted), "seenGuids" (sorted), "orderedFeatureKeys",
// "items" (sorted by key)}: each item with its fields, identities and change
// lines, the field maps keyed and sorted by the constants' values; on one
// line, without a line feed.
std::string ListJson(const zelmwhatsnew::FeatureListData& list);
// The same written to out as it goes, so that the list's JSON is never held
// whole: its memory stays near the loaded list's.
void WriteListJson(std::ostream& out, const zelmwhatsnew::FeatureListData& list);

}  // namespace whatsnew::inspect
