// The store of a list loaded through the C interface.
#pragma once

#include "zelmwhatsnew/Types.h"
#include "zelmwhatsnew/c.h"

namespace zelmwhatsnew::capi {

struct StoreFunctions {
  GetFunction get;
  SetFunction set;
};

// The get and set functions that call the host's callbacks, which must both
// be set; both empty for a null store, so that the list falls back to the
// debug database. A callback that does not return ZWN_OK ends the call in
// progress with ZWN_ERROR_STORE, thrown through the library as a Failure.
StoreFunctions StoreFunctionsOf(const zwn_store* store);

}  // namespace zelmwhatsnew::capi
