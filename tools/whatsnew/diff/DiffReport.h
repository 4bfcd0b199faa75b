// The reports of whatsnew diff, as text for a reviewer and as JSON for tools.
#pragma once

#include <string>

#include "diff/Gate.h"
#include "diff/Report.h"
#include "diff/StateReview.h"

namespace whatsnew::diff {

// The version of the layout of the JSON reports, raised when a member
// changes its meaning or goes away.
inline constexpr int kFormatVersion = 1;

// One line of counts; one line per changed, added and removed change line
// (by line in NEW, then in OLD), each with who it affects, followed by the
// texts of its columns that differ (or its message); one line per changed,
// added and removed item (by key); then what the simulated user sees again
// and the gate's verdict.
std::string ReportText(const Report& report, const Verdict& verdict);
// {"formatVersion", "old", "new", "identitiesChange", "unchanged",
// "changed", "added", "removed", "items", "addedItems", "removedItems",
// "gate"} on one line; docs/whatsnew.md shows the members.
std::string ReportJson(const Report& report, const Verdict& verdict);

// One line of counts, then the lines and items new for the user, the items
// with a rating request the user has not rated, and the stored identities that match nothing.
std::string ReviewText(const std::string& store, const StateReview& review);
// {"formatVersion", "store", "new", "newLines", "newItems", "unrated",
// "storedIdentities", "deadIdentities"} on one line.
std::string ReviewJson(const std::string& store, const StateReview& review);

}  // namespace whatsnew::diff
