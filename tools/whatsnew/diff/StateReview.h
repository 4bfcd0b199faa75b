// What whatsnew diff --from-state finds: NEW against the identities that a
// user's store lists as seen and rated.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "diff/Side.h"

namespace whatsnew::diff {

// What NEW holds for a user whose persisted store lists the identities seen.
struct StateReview {
  Side after;
  std::vector<const ChangeLine*> newLines;  // with a message, not seen; by line
  std::vector<std::string_view> newItems;   // with a line with a message, not seen; by key
  std::vector<std::string_view> unrated;    // with a rating request, not rated; by key
  std::size_t stored = 0;                   // identities in the store
  std::vector<std::string> dead;            // stored identities that match nothing of NEW, sorted
};

StateReview ReviewState(Side after, const zelmwhatsnew::GuidSet& seen);

}  // namespace whatsnew::diff
