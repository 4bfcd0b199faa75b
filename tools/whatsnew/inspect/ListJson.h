// A loaded list as the JSON that whatsnew inspect prints.
#pragma once

#include <ostream>

#include "zelmwhatsnew/FeatureListData.h"

namespace whatsnew::inspect {

// {"currentAppVersion", "lastSeenAppVersion", "changesSinceVersion",
// "seenAppVersions" (sorted), "seenGuids" (sorted), "orderedFeatureKeys",
// "items" (sorted by key)}: each item with its fields, identities and change
// lines, the field maps keyed and sorted by the constants' values; on one
// line, without a line feed. Written to out as it goes, so that the JSON is
// never held whole: its memory stays near the loaded list's.
void WriteListJson(std::ostream& out, const zelmwhatsnew::FeatureListData& list);

}  // namespace whatsnew::inspect
