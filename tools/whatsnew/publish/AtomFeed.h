// The atom format of whatsnew publish: a feed with an entry per release.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "publish/ReleaseNotes.h"

namespace whatsnew::publish {

// An Atom feed (RFC 4287) whose id and alternate link are the base address,
// with the title as its title and author. One entry per release, newest
// first: its id and link the base address and '#' and the release's anchor
// (so an entry keeps its id from one run to the next), its title the
// release's, and as its content the release's items in HTML
// (AppendReleaseItems). Every updated date is notes.updated. Needs
// notes.baseUrl.
std::string RenderAtom(const ReleaseNotes& notes);

// The date of a feed, RFC 3339 in UTC ("2025-03-14T09:26:53Z"), from the
// value of SOURCE_DATE_EPOCH: seconds since 1970-01-01T00:00:00Z, as the
// reproducible-builds convention gives a build's date. Without a value the
// date is 1970-01-01T00:00:00Z, so that the feed depends on its inputs
// alone, never on the clock. Throws Error for a value that is not a whole
// number of seconds from 0 up to the end of the year 9999.
std::string FeedDate(const std::optional<std::string>& sourceDateEpoch);

}  // namespace whatsnew::publish
