// A list loaded through the C interface.
#pragma once

#include <cstddef>
#include <string_view>

#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/c.h"

struct zwn_list {
  zelmwhatsnew::FeatureListData data;
};

namespace zelmwhatsnew::capi {

// The display flags of the C interface; fails for bits outside the five flags.
Flags FlagsOf(unsigned int flags);

// A path argument: not empty, and UTF-8, as the core library names files.
std::string_view PathOf(const char* path, std::size_t length);

}  // namespace zelmwhatsnew::capi
