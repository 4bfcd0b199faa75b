// The user whom the gate of whatsnew diff asks about: a user of the host
// profile who has seen everything of OLD and given every rating OLD asked
// for, and who then opens NEW with only new changes shown. The library
// decides what this user is shown, by its own displays on the user's store;
// here the displays' maps are only read.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/Profile.h"
#include "common/Store.h"
#include "diff/Report.h"

namespace whatsnew::diff {

// The panels' flags. The platform filter is the persona's: a change for
// another platform is never shown on this one. Without the new-changes
// filter every change line of a shown item is shown, whatever was seen.
inline constexpr unsigned char kShowEverything = zelmwhatsnew::kFlagPlatformFilter;
inline constexpr unsigned char kShowWhatIsNew =
    zelmwhatsnew::kFlagPlatformFilter | zelmwhatsnew::kFlagNewChangesOnly;
inline constexpr unsigned char kAskForRatings =
    zelmwhatsnew::kFlagPlatformFilter | zelmwhatsnew::kFlagRatingMode;

// What the user was shown of one file, of the items the user was shown at
// all (see TouchedItems).
struct Shown {
  std::vector<bool> lines;                     // by the index of Side::lines
  std::unordered_set<std::string_view> items;  // the panel's items, by key
  std::unordered_set<std::string_view> rated;  // the rating panel's items, by key
};

// The items of each file that the user is shown: in NEW those with a line
// changed or added, an identity that changes or no partner; in OLD their
// partners and the items of the partners of their lines. No other item can
// show the user anything again: its identities and those of its lines are
// the ones the user's store holds, or ones the user never saw.
struct Touched {
  std::unordered_set<std::string_view> before;
  std::unordered_set<std::string_view> after;
};
Touched TouchedItems(const Report& report);

// The text of a What's New file with the touched items' rows of the side, in
// file order, behind a header row: the loader files each row as in the
// side's file and makes of each item the same change lines in the same order.
std::string TextOfItems(const Side& side, const std::unordered_set<std::string_view>& items);

// What the user of the list's store is shown when they next open the panel
// with only new changes, then the rating panel: every item of the side, as
// the library shows it under the profile applied. The displays record what
// they show in the list's store, as any display does: give a store in memory
// or one opened for reading, and never commit it. The list's own seen state
// is left as it was (the displays run on a copy of it).
Shown ShowStoredUser(zelmwhatsnew::FeatureListData& list, const Side& side);

struct Simulation {
  bool internalUser = false;  // the user of OLD's profile has the internal-features right
  Shown before;
  Shown after;
};

// The user of OLD's profile, with the store the profile gives (seen), is
// shown the touched items of OLD with every change line, then the rating
// panel, and gives every rating it asks for; then, under NEW's profile and
// on the store that this left, the touched items of NEW with only new
// changes, then the rating panel. Each file is loaded, from its rows of the
// touched items, on that in-memory store. Leaves NEW's profile applied.
Simulation SimulateUser(const Report& report, const Touched& touched, const HostProfile& before,
                        const HostProfile& after, std::map<std::string, std::string> seen);

}  // namespace whatsnew::diff
