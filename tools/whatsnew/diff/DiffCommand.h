// whatsnew diff: what an edit of a What's New file does to its users.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/Command.h"
#include "diff/Gate.h"

namespace whatsnew::diff {

struct DiffOptions {
  std::vector<std::string> files;         // OLD.csv NEW.csv, or NEW.csv with a store
  std::vector<std::string> labels;        // the names printed for files, in their order
  std::optional<std::string> profile;     // the host both files are loaded by
  std::optional<std::string> newProfile;  // the host of NEW alone, when its registry differs
  std::optional<std::string> state;       // a user's persisted store, compared with NEW
  std::string format = "text";            // "text" or "json"
  FailOn failOn = FailOn::kReshown;       // what makes the status 1
};

// diff OLD.csv NEW.csv [--host PROFILE.json] [--new-host PROFILE.json]
// [--label NAME [--label NAME]] [--format text|json] [--fail-on
// reshown|any|never], or diff --from-state STORE.sqlite NEW.csv [...].
void SetUpDiffCommand(CLI::App& command, Run& run);

// Loads both files as the host would and prints what changes for users.
// The status is the gate's (see Gate.h): by default 1 when a user of the
// profile who saw all of OLD is shown in NEW a change line or a heading
// again, or asked again for a rating; with a store, 1 when the user would
// see or rate something of NEW as new (0 with FailOn::kNever). Bad usage,
// an unreadable input, a missing store or a failed write of the output
// throw Error, which the program reports as "whatsnew: diff: MESSAGE".
int RunDiff(const DiffOptions& options);

}  // namespace whatsnew::diff
