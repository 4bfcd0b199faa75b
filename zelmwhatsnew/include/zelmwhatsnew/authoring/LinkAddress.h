// Whether a link address is one a toolkit's URL type takes as it stands: an
// absolute URI of RFC 3986 with a host, checked with liburiparser. The
// library's own rule for what it links is unchanged by it (a view-more
// address that begins with "https://", FileFormat.h); tools use this check
// to warn authors and to make links only of addresses that parse, and a host
// may use it before it hands a run's target to its own URL type.
//
// Stability: the authoring interface may change in a minor version until the
// C interface freezes what it exposes.
#pragma once

#include <string_view>

#include "zelmwhatsnew/Export.h"

namespace zelmwhatsnew::authoring {

// What is wrong with an address, the first problem found in this order.
enum class AddressProblem {
  kNone = 0,
  kEmpty,             // no text at all
  kBlank,             // a blank, tab or other control character anywhere
  kBadPercentEscape,  // a "%" not followed by two hexadecimal digits
  kDoesNotParse,      // not a URI of RFC 3986 (an unclosed "[", a character no URI holds)
  kNotAbsolute,       // no scheme: a relative reference
  kNoHost,            // no host after "//" (or no "//" at all), as in "https://"
};

ZELMWHATSNEW_EXPORT AddressProblem CheckLinkAddress(std::string_view address);

// A short English phrase for a problem, such as "has no host"; "" for kNone.
ZELMWHATSNEW_EXPORT std::string_view DescribeAddressProblem(AddressProblem problem);

}  // namespace zelmwhatsnew::authoring
