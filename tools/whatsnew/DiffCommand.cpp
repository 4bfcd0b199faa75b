/*
 * Compares two What's New files, or one file with the GUIDs a store has recorded as seen, and
 * prints the result as text or JSON. RunDiff checks the combination of options first, because both
 * paths index options.files without a check of their own. Each file is loaded in its own host
 * session, and the exit status tells whether the comparison found changes.
 */
#include "DiffCommand.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "DiffReport.h"
#include "Error.h"
#include "Files.h"
#include "Host.h"

namespace whatsnew {
namespace {

constexpr int kExitIdentitiesChange = 1;

// A loaded file and the host session that owns its list.
struct LoadedSide {
  // Declared before side, so it is destroyed after it.
  std::unique_ptr<HostSession> session;
  diff::Side side;
};

LoadedSide Load(const HostOptions& host) {
  LoadedSide loaded;
  loaded.session = std::make_unique<HostSession>(host);
  const std::string text = ReadFileText(host.file);
  loaded.side = diff::Locate(host.file, text, loaded.session->List());
  return loaded;
}

void CheckUsage(const DiffOptions& options) {
  if (options.state) {
    if (options.files.size() != 1) throw Error("--from-state takes NEW.csv alone");
    if (options.newProfile) throw Error("--new-host needs OLD.csv and NEW.csv");
    // Opening a store creates it; a store that is not there is a mistyped path.
    std::error_code ignored;
    // With an error code, exists gives false on failure instead of throwing, so a path that cannot
    // be examined is also reported as no such store.
    if (!std::filesystem::exists(*options.state, ignored)) {
      throw Error(*options.state + ": no such store");
    }
  } else if (options.files.size() != 2) {
    throw Error("give OLD.csv and NEW.csv, or --from-state STORE.sqlite and NEW.csv");
  }
}

void Write(const std::string& text) {
  // The flush pushes the text out now, so that a failed write shows in the stream state tested
  // next.
  std::cout << text << std::flush;
  if (!std::cout) throw Error("cannot write the output");
}

int CompareFiles(const DiffOptions& options) {
  LoadedSide before = Load({options.files[0], options.profile, std::nullopt});
  LoadedSide after = Load(
      {options.files[1], options.newProfile ? options.newProfile : options.profile, std::nullopt});
  // The sides are moved out, but before and after keep both sessions alive until the report is
  // written.
  const diff::Report report = diff::Compare(std::move(before.side), std::move(after.side));
  Write(options.format == "json" ? diff::ReportJson(report) : diff::ReportText(report));
  return report.IdentitiesChange() ? kExitIdentitiesChange : 0;
}

int ReviewStore(const DiffOptions& options) {
  LoadedSide after = Load({options.files[0], options.profile, options.state});
  const auto& seen = after.session->List().GetSeenGuids();
  const diff::StateReview review = diff::ReviewState(std::move(after.side), seen);
  Write(options.format == "json" ? diff::ReviewJson(*options.state, review)
                                 : diff::ReviewText(*options.state, review));
  // One entry in any of the three lists is enough for status 1.
  const bool anythingNew =
      !review.newLines.empty() || !review.newItems.empty() || !review.unrated.empty();
  return anythingNew ? kExitIdentitiesChange : 0;
}

}  // namespace

int RunDiff(const DiffOptions& options) {
  CheckUsage(options);
  return options.state ? ReviewStore(options) : CompareFiles(options);
}

}  // namespace whatsnew
