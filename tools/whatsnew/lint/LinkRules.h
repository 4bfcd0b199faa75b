// The rules on link addresses: those the library links that a toolkit's URL
// type would not take as they stand (authoring/LinkAddress.h).
#pragma once

#include "lint/Rules.h"

namespace whatsnew::lint {

// A view-more address that the library links (it begins with "https://")
// but that is no absolute URI with a host.
void CheckViewMoreAddressParses(const RowFacts& row, Findings& out);
// A link setting of the host whose addresses are no absolute URIs with a
// host.
void CheckLinkSettingsParse(const FileFacts& file, Findings& out);

}  // namespace whatsnew::lint
