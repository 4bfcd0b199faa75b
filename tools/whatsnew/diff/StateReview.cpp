/*
 * Weighs one user's store against NEW: which shown lines and items are new, which items still want
 * a rating, and which stored identities are dead. The passes over lines and items also gather
 * NEW's identities, so the pass over the store must come last.
 */
#include "diff/StateReview.h"

#include <algorithm>

#include "common/Utf8.h"

namespace whatsnew::diff {

StateReview ReviewState(Side after, const zelmwhatsnew::GuidSet& seen, const Shown& shown) {
  StateReview review;
  // Moved in before any line is pointed to, because newLines keeps the addresses of review.after's
  // own lines.
  review.after = std::move(after);
  const Side& side = review.after;
  zelmwhatsnew::GuidSet known;
  for (const std::size_t index : side.inFileOrder) {
    const ChangeLine& line = side.lines[index];
    known.insert(line.seen);
    if (shown.lines[index]) review.newLines.push_back(&line);
  }
  for (const auto& [key, item] : side.items) {
    known.insert(item->GetItemSeenGuid());
    known.insert(item->GetItemRatedGuid());
    // An item can be shown while its own seen identity is already stored; it is then not listed as
    // new.
    if (shown.items.count(key) != 0 && !item->ItemHasBeenSeen(seen)) review.newItems.push_back(key);
    if (shown.rated.count(key) != 0) review.unrated.push_back(key);
  }
  review.stored = seen.size();
  for (const auto& guid : seen) {
    if (known.count(guid) == 0) review.dead.push_back(ToStd(guid.AsUTF8String()));
  }
  std::sort(review.newItems.begin(), review.newItems.end());
  std::sort(review.unrated.begin(), review.unrated.end());
  std::sort(review.dead.begin(), review.dead.end());
  return review;
}

}  // namespace whatsnew::diff
