#include "lint/LinkRules.h"

#include "zelmwhatsnew/authoring/LinkAddress.h"

namespace whatsnew::lint {
namespace {

namespace au = zelmwhatsnew::authoring;

constexpr std::string_view kWhatHostsMake =
    ": a host's URL type makes an empty or changed address of it, and the previews and "
    "published notes show it as text";

}  // namespace

void CheckViewMoreAddressParses(const RowFacts& row, Findings& out) {
  if (row.kind != RowKind::kChange) return;
  const std::string_view address = row.Text(Column::kViewMoreURL);
  if (address.empty() || au::IsMalformedViewMoreURL(address)) return;  // no link at all
  const au::AddressProblem problem = au::CheckLinkAddress(address);
  if (problem == au::AddressProblem::kNone) return;
  out.emplace_back("the view-more address " + Quoted(address) + " becomes a link but " +
                       std::string(au::DescribeAddressProblem(problem)) +
                       std::string(kWhatHostsMake),
                   row.Where(Column::kViewMoreURL));
}

// Each setting is checked in the form of the addresses the library makes of
// it: the issue and commit bases with their paths, the privacy page as it is.
void CheckLinkSettingsParse(const FileFacts& file, Findings& out) {
  if (file.host == nullptr) return;
  for (const LinkSetting& setting : file.host->linkSettings) {
    const std::string address = setting.value + std::string(setting.path);
    const au::AddressProblem problem = au::CheckLinkAddress(address);
    if (problem == au::AddressProblem::kNone) continue;
    out.emplace_back("the host's link setting " + setting.name + " " + Quoted(setting.value) +
                         " makes links such as " + Quoted(address) + ", which " +
                         std::string(au::DescribeAddressProblem(problem)) +
                         std::string(kWhatHostsMake),
                     0, file.summary.headerLine != 0 ? file.summary.headerLine : 1);
  }
}

}  // namespace whatsnew::lint
