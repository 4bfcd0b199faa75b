// The reports of whatsnew diff, as text for a reviewer and as JSON for tools.
#pragma once

#include <string>

#include "diff/Pairing.h"

namespace whatsnew::diff {

// One line of counts, then one line per changed, added and removed change
// line (by line in NEW, then in OLD) and per changed, added and removed item
// (by key), each with its effect on users.
std::string ReportText(const Report& report);
// {"old", "new", "identitiesChange", "unchanged", "changed", "added",
// "removed", "items", "addedItems", "removedItems"} on one line; the
// README shows the members.
std::string ReportJson(const Report& report);

// One line of counts, then the lines and items new for the user, the items
// with a rating request the user has not rated, and the stored identities that match nothing.
std::string ReviewText(const std::string& store, const StateReview& review);
// {"store", "new", "newLines", "newItems", "unrated", "storedIdentities",
// "deadIdentities"} on one line.
std::string ReviewJson(const std::string& store, const StateReview& review);

}  // namespace whatsnew::diff
