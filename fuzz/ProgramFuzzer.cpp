// The whatsnew program's own work on a What's New text under a small host
// profile, through the program's folders as its commands use them: lint
// with and without the host's items, render in every output format (ansi
// with and without escapes, html with one panel and with two), and diff of
// the text against itself. What must hold for any input, beside running
// without a crash or a sanitizer report: each lint report has one line per
// problem, and its SARIF log one result; ansi without escapes is the text
// format; the json format holds the display text; a text compared with
// itself keeps every change line and every item, so diff's status is 0.
//
// Input: one byte of display flags, then the JSON text of a host profile up
// to 0x1E, then the What's New text. A profile that the reader refuses
// leaves the default host, so that the text is still worked on.
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCommon.h"
#include "common/Error.h"
#include "common/Host.h"
#include "common/Profile.h"
#include "diff/DiffReport.h"
#include "diff/Gate.h"
#include "diff/Pairing.h"
#include "diff/SimulatedUser.h"
#include "lint/Lint.h"
#include "lint/LintReport.h"
#include "render/Formats.h"
#include "render/RenderCommand.h"

namespace {

using namespace zelmfuzz;
using whatsnew::HostProfile;
using whatsnew::HostSession;

constexpr const char* kFile = "WhatsNew.csv";

HostProfile ProfileOf(std::string_view json) {
  try {
    return whatsnew::ParseProfile(std::string(json), "fuzz.json");
  } catch (const whatsnew::Error&) {
    return HostProfile();
  }
}

std::vector<std::uint8_t> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::size_t LineCount(const std::string& report) {
  return static_cast<std::size_t>(std::count(report.begin(), report.end(), '\n'));
}

// As lint --host takes them: the items of the host's list of an empty text,
// its beta features and the four sections.
whatsnew::lint::ItemKeys ItemsOf(const HostProfile& profile) {
  HostSession empty(profile, kFile, {});
  whatsnew::lint::ItemKeys keys;
  for (const auto& entry : empty.List().GetFeatureItems()) {
    keys.emplace(entry.first.data(), entry.first.size());
  }
  return keys;
}

void Lint(std::string_view text, const HostProfile& profile) {
  const whatsnew::lint::HostFacts hosts[] = {{}, {ItemsOf(profile), profile.clientPlatform}};
  for (const auto& host : hosts) {
    const std::vector<whatsnew::lint::Problem> problems = whatsnew::lint::LintText(text, host);
    ZELM_FUZZ_CHECK(LineCount(whatsnew::lint::LintReportText(kFile, problems)) == problems.size());
    const std::string json = whatsnew::lint::LintReportJson(kFile, problems);
    ZELM_FUZZ_CHECK(nlohmann::json::parse(json).at("problems").size() == problems.size());
    std::ostringstream sarif;
    const auto log = whatsnew::lint::MakeLintReport("sarif", sarif);
    log->File(kFile, problems);
    log->Finish();
    ZELM_FUZZ_CHECK(nlohmann::json::parse(sarif.str())["runs"][0].at("results").size() ==
                    problems.size());
  }
}

void Render(std::string_view text, const HostProfile& profile, std::uint8_t flags) {
  HostSession session(profile, kFile, BytesOf(text));
  whatsnew::render::RenderOptions options;
  options.flags = flags;
  options.separator = "--";
  options.shownItems = true;
  std::set<std::string> rated;
  const whatsnew::render::RenderResult result =
      whatsnew::render::RenderSession(session, options, rated);

  using whatsnew::render::RenderPage;
  const RenderPage one{kFile, {{"fuzz.json", result}}};
  const RenderPage two{kFile, {{"fuzz.json", result}, {"default host", result}}};
  RenderPage colored = one;
  colored.color = true;
  std::string plain;
  for (const auto& format : whatsnew::render::RenderFormats()) {
    const std::string out = format.render(one);
    if (format.name == "text") plain = out;
    if (format.name == "ansi") {
      ZELM_FUZZ_CHECK(out == plain);
      format.render(colored);
    }
    if (format.name == "json") {
      ZELM_FUZZ_CHECK(nlohmann::json::parse(out).at("text") == result.text);
    }
    if (format.severalPanels) format.render(two);
  }
}

void DiffWithItself(std::string_view text, const HostProfile& profile) {
  namespace diff = whatsnew::diff;
  HostSession before(profile, kFile, BytesOf(text));
  const auto seen = before.GetStore().Entries();
  HostSession after(profile, kFile, BytesOf(text));
  const diff::Report report = diff::Compare(diff::MakeSide("old.csv", text, before.List()),
                                            diff::MakeSide("new.csv", text, after.List()));
  ZELM_FUZZ_CHECK(report.unchanged == report.before.lines.size());
  ZELM_FUZZ_CHECK(report.unchanged == report.after.lines.size());
  ZELM_FUZZ_CHECK(report.changed.empty() && report.added.empty() && report.removed.empty());
  ZELM_FUZZ_CHECK(report.items.empty() && report.addedItems.empty() && report.removedItems.empty());
  ZELM_FUZZ_CHECK(!report.IdentitiesChange());
  // What decides diff's status: 0 when the user is shown nothing again.
  const diff::Simulation user =
      diff::SimulateUser(report, diff::TouchedItems(report), profile, profile, seen);
  const diff::Verdict verdict = diff::Judge(report, user, diff::FailOn::kReshown);
  ZELM_FUZZ_CHECK(verdict.Status(report) == 0);
  diff::ReportText(report, verdict);
  diff::ReportJson(report, verdict);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const StandInScope standIns;
  Input input(data, size);
  const std::uint8_t flags = input.Byte();
  const HostProfile profile = ProfileOf(input.Until(kValueSeparator));
  const std::string_view text = input.Rest();
  Lint(text, profile);
  Render(text, profile, flags);
  DiffWithItself(text, profile);
  return 0;
}
