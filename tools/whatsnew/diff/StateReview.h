// What whatsnew diff --from-state finds: NEW against the identities that a
// user's store lists as seen and rated.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "diff/Side.h"
#include "diff/SimulatedUser.h"

namespace whatsnew::diff {

// What NEW holds for a user whose persisted store lists the identities seen,
// as the library shows it to that user under the host profile: a line under
// INTERNAL is nothing new to a user without the internal-features right, nor
// a line for another platform.
struct StateReview {
  Side after;
  std::vector<const ChangeLine*> newLines;  // shown as new to the user; by line
  std::vector<std::string_view> newItems;   // shown, with a seen identity not stored; by key
  std::vector<std::string_view> unrated;    // asked for a rating once the user has seen NEW; by key
  std::size_t stored = 0;                   // identities in the store
  std::vector<std::string> dead;            // stored identities that match nothing of NEW, sorted
};

// seen is what the store lists; shown is what the user is shown of after
// (ShowStoredUser), on that store.
StateReview ReviewState(Side after, const zelmwhatsnew::GuidSet& seen, const Shown& shown);

}  // namespace whatsnew::diff
