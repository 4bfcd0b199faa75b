// Versions as releases: the cut of an App Version to its first parts and
// the grouping of the panel's lines by release.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "publish/ReleaseNotes.h"

namespace whatsnew::publish {

// The release of a version is its first `parts` parts (VersionParts of the
// authoring interface) joined by full stops: 25.2.0.8 and 25.2.0.19 are both release 25.2 for two
// parts. A version of fewer parts is its own release; one without parts gives "".
// A part of digits is written without its leading zeros (03.04 is 3.4).
std::string ReleaseOf(std::string_view version, std::size_t parts);

// The fragment that names a release on a page: "release-" and the version,
// each byte other than ASCII letters, digits, '.' and '-' written as '_' and
// two upper-case hex digits (so no two versions share one); "other-changes"
// for the release of the lines without a version.
std::string AnchorOf(std::string_view version);

struct GroupOptions {
  std::size_t parts = 2;             // of the App Version that make the release
  std::optional<std::string> since;  // keep only the releases after this version
};

// The lines of the items, by the release of their App Version: newest
// release first (CompareVersions of the authoring interface; equal versions written differently by
// their text), the lines without a version last. Inside a release, the items
// stand in the order given, each with the lines of that release in their
// order, and an item appears in every release it has lines in. Items
// without lines belong to no release. With `since`, only the releases after
// it are kept, and the lines without a version are left out.
//
// A release that is not numbers between full stops (v25.2, 25.2-beta) has
// no place in that order: its lines go with the lines without a version,
// and their App Versions are noted in `aside`, as is the number of lines
// without a release that `since` leaves out.
struct LeftAside {
  std::vector<std::string> unordered;  // App Versions grouped as "Other changes"
  std::size_t unversionedLeftOut = 0;  // lines without a release left out by `since`
};
std::vector<Release> GroupByRelease(std::vector<Item> items, const GroupOptions& options,
                                    LeftAside* aside = nullptr);

}  // namespace whatsnew::publish
