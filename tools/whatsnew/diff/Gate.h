// The gate of whatsnew diff: whether NEW shows a user who saw all of OLD
// something again, from what the simulated user was shown of each file and
// how the lines and items of the two files were paired.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Options.h"
#include "diff/Report.h"
#include "diff/SimulatedUser.h"

namespace whatsnew::diff {

// What makes the status 1: NEW showing the user something again (the
// default), any identity that changes, or nothing.
enum class FailOn { kReshown, kAny, kNever };

// The status of a gate that fails.
inline constexpr int kExitSomethingNew = 1;

// The names of --fail-on: "reshown", "any", "never".
inline const Choices<FailOn> kFailOnChoices = {
    {"reshown", FailOn::kReshown}, {"any", FailOn::kAny}, {"never", FailOn::kNever}};
std::string_view NameOf(FailOn failOn);

// The exit status under failOn: 1 (kExitSomethingNew) when something is
// shown again and failOn is kReshown, or when an identity changes and it is
// kAny; else 0.
int GateStatus(FailOn failOn, bool reshown, bool identitiesChange);

// A change line of NEW shown to the user, paired with a line of OLD that
// the user had been shown.
struct SeenAgain {
  const ChangeLine* before = nullptr;
  const ChangeLine* after = nullptr;
};

struct Verdict {
  FailOn failOn = FailOn::kReshown;
  bool internalUser = false;     // the user has the internal-features right
  std::vector<SeenAgain> lines;  // by the line in NEW
  std::vector<std::string_view>
      headings;                           // items of NEW shown with no line new to the user, by key
  std::vector<std::string_view> ratings;  // items of NEW asked for a rating given in OLD, by key
  std::size_t newLines = 0;               // the lines of NEW shown that the user had not been shown

  bool Reshown() const { return !lines.empty() || !headings.empty() || !ratings.empty(); }
  // 1 when the gate fails, else 0.
  int Status(const Report& report) const;
};

// A line of NEW that the user is shown is seen again when its partner in
// OLD was shown to them, else it is new to them. A heading is seen again
// when its item's partner in OLD was shown and none of its lines shown is
// new to the user; a rating is asked again when the item's partner in OLD
// was rated.
Verdict Judge(const Report& report, const Simulation& user, FailOn failOn);

}  // namespace whatsnew::diff
