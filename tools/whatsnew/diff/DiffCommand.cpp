#include "diff/DiffCommand.h"

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include "common/Error.h"
#include "common/Files.h"
#include "common/Host.h"
#include "common/Output.h"
#include "common/Usage.h"
#include "diff/DiffReport.h"
#include "diff/Gate.h"
#include "diff/Pairing.h"
#include "diff/SimulatedUser.h"
#include "diff/StateReview.h"

namespace whatsnew::diff {
namespace {

// A loaded file: the host session that owns its list, the file's bytes and
// the profile it was loaded under, which the side's views and the
// simulated user use.
struct LoadedSide {
  HostProfile profile;
  std::string text;
  std::unique_ptr<HostSession> session;
  Side side;
};

// The name the report prints for the file of the index: its --label, else
// its path.
std::string LabelOf(const DiffOptions& options, std::size_t file) {
  return file < options.labels.size() ? options.labels[file] : options.files[file];
}

// The profile is read here unless the other side's, read already, is given:
// a profile that is a stream (--host -) can be read only once.
LoadedSide Load(const HostOptions& host, std::string name,
                const HostProfile* readAlready = nullptr) {
  LoadedSide loaded;
  // Read once, so that a stream can be one of the files.
  loaded.profile = readAlready ? *readAlready : ProfileOrDefault(host.profile);
  std::vector<std::uint8_t> bytes = ReadFileBytes(host.file);
  loaded.text.assign(bytes.begin(), bytes.end());
  loaded.session = std::make_unique<HostSession>(host, loaded.profile, std::move(bytes));
  loaded.side = MakeSide(std::move(name), loaded.text, loaded.session->List());
  return loaded;
}

void CheckUsage(const DiffOptions& options) {
  if (options.state) {
    if (options.files.size() != 1) throw Error("--from-state takes NEW.csv alone");
    if (options.newProfile) throw Error("--new-host needs OLD.csv and NEW.csv");
    if (options.labels.size() > 1) {
      throw Error("--label names NEW.csv: give it once with --from-state");
    }
    // Opening a store creates it; a store that is not there is a mistyped path.
    std::error_code ignored;
    if (!std::filesystem::exists(FileSystemPath(*options.state), ignored)) {
      throw Error(*options.state + ": no such store");
    }
  } else if (options.files.size() != 2) {
    throw Error("give OLD.csv and NEW.csv, or --from-state STORE.sqlite and NEW.csv");
  } else if (options.labels.size() > 2) {
    throw Error("--label names OLD.csv, then NEW.csv: give it at most twice");
  }
}

// A report that could not be written throws Error with the reason, before
// the status gives the gate's verdict.
void Write(const std::string& text) {
  std::cout << text;
  FinishOutput();
}

// The simulated user starts from the store that OLD's profile gives, taken
// before anything is displayed; each file's list is loaded, paired and
// reported once, and the user is shown what the edit touches.
int CompareFiles(const DiffOptions& options) {
  LoadedSide before = Load({options.files[0], options.profile, std::nullopt}, LabelOf(options, 0));
  std::map<std::string, std::string> seen = before.session->GetStore().Entries();
  LoadedSide after = Load(
      {options.files[1], options.newProfile ? options.newProfile : options.profile, std::nullopt},
      LabelOf(options, 1), options.newProfile ? nullptr : &before.profile);
  const Report report = Compare(std::move(before.side), std::move(after.side));
  const Simulation user =
      SimulateUser(report, TouchedItems(report), before.profile, after.profile, std::move(seen));
  const Verdict verdict = Judge(report, user, options.failOn);
  Write(options.format == "json" ? ReportJson(report, verdict) : ReportText(report, verdict));
  return verdict.Status(report);
}

int ReviewStore(const DiffOptions& options) {
  LoadedSide after = Load({options.files[0], options.profile, options.state}, LabelOf(options, 0));
  zelmwhatsnew::FeatureListData& list = after.session->List();
  const Shown shown = ShowStoredUser(list, after.side);
  const StateReview review = ReviewState(std::move(after.side), list.GetSeenGuids(), shown);
  Write(options.format == "json" ? ReviewJson(*options.state, review)
                                 : ReviewText(*options.state, review));
  // Whatever the store has not seen is shown again to its user, and the
  // identities it lacks changed for them.
  const bool anythingNew =
      !review.newLines.empty() || !review.newItems.empty() || !review.unrated.empty();
  return GateStatus(options.failOn, anythingNew, anythingNew);
}

}  // namespace

void SetUpDiffCommand(CLI::App& command, Run& run) {
  command.description(
      "Tell what NEW changes for the users who saw OLD: change lines and items shown as new "
      "again, ratings asked again; status 1 when a user who saw all of OLD is shown something "
      "again (see --fail-on). With --from-state, what of NEW a user's store has not seen");
  auto options = std::make_shared<DiffOptions>();
  command.add_option("FILES", options->files, "OLD.csv NEW.csv, or NEW.csv with --from-state")
      ->required()
      ->expected(1, 2);
  AddHostOption(command, options->profile, "Host profile (JSON) both files are loaded by");
  command
      .add_option("--new-host", options->newProfile,
                  "Host profile for NEW alone, when its registry differs from OLD's")
      ->type_name("PROFILE.json")
      ->check(FileName());
  command
      .add_option("--label", options->labels,
                  "Name printed in place of a file's path, once per file: the first names "
                  "OLD.csv, a second NEW.csv (with --from-state, the one names NEW.csv); so a "
                  "file given as <(git show ...) is not printed as /dev/fd/63")
      ->type_name("NAME")
      ->allow_extra_args(false);
  AddClientOptions(command);
  command.add_option("--from-state", options->state, "A user's persisted store, compared with NEW")
      ->type_name("STORE.sqlite");
  AddFormatOption(command, options->format,
                  Choices<std::string>{{"text", "text"}, {"json", "json"}},
                  "Output format (default text)");
  AddChoiceOption(command, "--fail-on", options->failOn, kFailOnChoices,
                  "Status 1 when NEW shows a user who saw all of OLD something again (reshown, "
                  "the default), when any identity changes (any), or never",
                  "WHEN");
  command.callback([&run, options] { run = [options] { return RunDiff(*options); }; });
}

int RunDiff(const DiffOptions& options) {
  CheckUsage(options);
  return options.state ? ReviewStore(options) : CompareFiles(options);
}

}  // namespace whatsnew::diff
