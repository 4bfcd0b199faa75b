// The panel that an external user of a host's registry sees, read as
// release-note items. What it holds is decided by the library alone: the
// host is the profile's, less the internal-features right, and every text
// is cut out of the display text that the library writes for that user.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/Host.h"
#include "publish/ReleaseNotes.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace whatsnew::publish {

// A What's New file loaded the way an application loads it for a user
// without the internal-features right who has seen nothing yet: the
// profile (when given) is applied with internalFeaturesAllowed false
// whatever it says (so the debug switches, which need that right, count for
// nothing either), and the store is empty and in memory: the profile's
// "store" is not used. Throws Error for unreadable input.
HostSession LoadForExternalUser(const std::string& file, const std::optional<std::string>& profile);

// The items of the panel that shows every line visible to this user: the
// display with flags 0 (no filter, so nothing is left out for being seen,
// for another platform or version), in the panel's order, each with its
// change lines in display order. Every text is a piece of the display text
// as the library wrote it, found through the display map and the style runs
// (see the .cpp), and cleaned by WebText. Throws Error when the platform
// grants the internal-features right after all: the panel would be the
// author's. Writes only to the list's own store.
std::vector<Item> ReadExternalPanel(zelmwhatsnew::FeatureListData& list);

}  // namespace whatsnew::publish
