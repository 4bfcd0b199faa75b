// A list loaded through the C interface.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/PendingStore.h"
#include "zelmwhatsnew/c.h"

// The outcome of the host's set calls during a commit, which the held
// writes' store turns into a plain failure.
struct zwn_commit_outcome {
  zwn_status status = ZWN_OK;
  std::string message;
};

struct zwn_list {
  // With ZWN_LOAD_HOLD_WRITES, the writes held for the host's store; it
  // comes first, since the list reads the store while it is built.
  std::unique_ptr<zelmwhatsnew::PendingStore> held;
  std::shared_ptr<zwn_commit_outcome> outcome;
  zelmwhatsnew::FeatureListData data;
};

namespace zelmwhatsnew::capi {

// The display flags of the C interface; fails for bits outside the five flags.
Flags FlagsOf(unsigned int flags);

// A path argument: not empty, and UTF-8, as the core library names files.
std::string_view PathOf(const char* path, std::size_t length);

}  // namespace zelmwhatsnew::capi
