// whatsnew inspect: the loaded list as JSON.
#pragma once

#include "Host.h"

namespace whatsnew {

// Loads the list and prints {"currentAppVersion", "lastSeenAppVersion",
// "changesSinceVersion", "seenAppVersions" (sorted), "seenGuids" (sorted),
// "orderedFeatureKeys", "items" (sorted by key)} on one line. Writes nothing
// to the store. Returns the exit status.
int RunInspect(const HostOptions& options);

}  // namespace whatsnew
