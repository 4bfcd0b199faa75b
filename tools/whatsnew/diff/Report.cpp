/*
 * Finds a change when any list of differences is non-empty, whatever unchanged counts.
 */
#include "diff/Report.h"

namespace whatsnew::diff {

bool Report::IdentitiesChange() const {
  return !changed.empty() || !added.empty() || !removed.empty() || !items.empty() ||
         !addedItems.empty() || !removedItems.empty();
}

}  // namespace whatsnew::diff
