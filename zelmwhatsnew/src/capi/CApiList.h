// A list loaded through the C interface.
#pragma once

#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/c.h"

struct zwn_list {
  zelmwhatsnew::FeatureListData data;
};

namespace zelmwhatsnew::capi {

// The display flags of the C interface; fails for bits outside the five flags.
Flags FlagsOf(unsigned int flags);

}  // namespace zelmwhatsnew::capi
