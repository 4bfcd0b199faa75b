/*
 * Judge keeps the lines, headings and ratings of NEW whose partner in OLD the user had already
 * been shown or had rated. Verdict::Status passes that result and the report's identity changes to
 * GateStatus, which picks the exit status. Lines are walked before headings, since a heading
 * counts only if its item got no new line.
 */
#include "diff/Gate.h"

#include <algorithm>
#include <unordered_set>

namespace whatsnew::diff {
namespace {

// The key in OLD of the item of NEW, when the two are paired.
std::optional<std::string_view> PartnerOf(const Report& report, std::string_view key) {
  const auto found = report.itemInBefore.find(key);
  if (found == report.itemInBefore.end()) return std::nullopt;
  return found->second;
}

}  // namespace

std::string_view NameOf(FailOn failOn) {
  for (const auto& [name, value] : kFailOnChoices) {
    if (value == failOn) return name;
  }
  return {};
}

int GateStatus(FailOn failOn, bool reshown, bool identitiesChange) {
  switch (failOn) {
    case FailOn::kReshown:
      return reshown ? kExitSomethingNew : 0;
    case FailOn::kAny:
      return identitiesChange ? kExitSomethingNew : 0;
    case FailOn::kNever:
      break;
  }
  return 0;
}

int Verdict::Status(const Report& report) const {
  return GateStatus(failOn, Reshown(), report.IdentitiesChange());
}

Verdict Judge(const Report& report, const Simulation& user, FailOn failOn) {
  const Shown& before = user.before;
  const Shown& after = user.after;
  Verdict verdict;
  verdict.failOn = failOn;
  verdict.internalUser = user.internalUser;
  std::unordered_set<std::string_view> withNewLine;  // items of NEW
  for (const std::size_t j : report.after.inFileOrder) {
    if (!after.lines[j]) continue;
    const ChangeLine& line = report.after.lines[j];
    const std::size_t partner = report.partnerOfAfter[j];
    // An added line has kNoLine as partner, so this is tested before partner serves as an index.
    if (partner != Side::kNoLine && before.lines[partner]) {
      // These pointers lead into the report's lines, so the report must outlive the verdict.
      verdict.lines.push_back({&report.before.lines[partner], &line});
    } else {
      ++verdict.newLines;
      withNewLine.insert(ItemOf(line));
    }
  }
  for (const std::string_view key : after.items) {
    const auto partner = PartnerOf(report, key);
    // With one line seen before and one new, an item adds to lines and newLines but not to
    // headings.
    if (partner && before.items.count(*partner) != 0 && withNewLine.count(key) == 0) {
      verdict.headings.push_back(key);
    }
  }
  for (const std::string_view key : after.rated) {
    const auto partner = PartnerOf(report, key);
    if (partner && before.rated.count(*partner) != 0) verdict.ratings.push_back(key);
  }
  // Sorting by key makes the order independent of how the sets iterate.
  std::sort(verdict.headings.begin(), verdict.headings.end());
  std::sort(verdict.ratings.begin(), verdict.ratings.end());
  return verdict;
}

}  // namespace whatsnew::diff
