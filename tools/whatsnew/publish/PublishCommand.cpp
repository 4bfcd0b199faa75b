/*
 * Turns the command line into published notes. SetUpPublishCommand binds the options and leaves a
 * call of RunPublish in `run`; RunPublish checks what the options demand together, then calls
 * PublishOnce, directly or from the watch loop. PublishOnce collects the notes, renders them
 * through the chosen row of kFormats, writes them, and only then warns. CollectReleaseNotes loads
 * the file as an external user, drops features in development and groups the rest by release,
 * recording in LeftOut what the warnings need.
 */
#include "publish/PublishCommand.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "common/Error.h"
#include "common/Options.h"
#include "common/Output.h"
#include "common/Usage.h"
#include "common/Watch.h"
#include "publish/AtomFeed.h"
#include "publish/ExternalPanel.h"
#include "publish/HtmlNotes.h"
#include "publish/JsonNotes.h"
#include "publish/MarkdownNotes.h"
#include "publish/Releases.h"
#include "publish/WebText.h"
#include "zelmwhatsnew/authoring/FileFormat.h"

namespace whatsnew::publish {
namespace {

// Nothing left to publish is a failure: a script that publishes notes
// should not publish an empty page.
constexpr int kExitNothingToPublish = 1;

// One output format. A new row in kFormats is enough to offer it, since the choices of --format
// and the lookup both read that table.
struct PublishFormat {
  std::string_view name;
  std::string (*render)(const ReleaseNotes& notes);
  bool isFeed;  // needs --base-url for its ids, and a date
};

constexpr PublishFormat kFormats[] = {
    {"markdown", RenderMarkdown, false},
    {"html", RenderHtmlPage, false},
    {"atom", RenderAtom, true},
    {"json", RenderJson, false},
};

// The reference points into the constant table, so it stays valid for as long as the program runs;
// the watch callback relies on that.
const PublishFormat& FindFormat(std::string_view name) {
  for (const PublishFormat& format : kFormats) {
    if (format.name == name) return format;
  }
  throw Error("unknown format " + std::string(name));
}

// Accepts only a whole text of decimal digits above zero. from_chars takes no blanks and no sign
// for an unsigned type, "2x" fails because parsing stops before the end, and a number too large
// for size_t comes back as an error.
std::optional<std::size_t> ParseParts(std::string_view text) {
  std::size_t parts = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parts);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || parts == 0) {
    return std::nullopt;
  }
  return parts;
}

// CLI11 takes an empty string from a validator as success and any other as the error message, so
// each problem function returns an empty string for a good value.
CLI::Validator Check(std::string (*problem)(const std::string& value)) {
  return CLI::Validator(problem, "");
}

std::string SinceProblem(const std::string& value) {
  return zelmwhatsnew::authoring::IsDecimalVersion(value)
             ? std::string()
             : "expected a version of numbers and full stops, such as 25.1, not '" + value + "'";
}

std::string PartsProblem(const std::string& value) {
  return ParseParts(value) ? std::string()
                           : "expected a whole number of parts from 1 up, not '" + value + "'";
}

std::string UrlProblem(const std::string& value) {
  return BaseUrlProblem(value).value_or(std::string());
}

// A variable that is set but empty counts as unset. The value is copied because a later change of
// the environment may overwrite what getenv points to.
std::optional<std::string> SourceDateEpoch() {
  const char* value = std::getenv("SOURCE_DATE_EPOCH");
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// What the author may not have meant, said after the output.
void NoteSurprises(const PublishOptions& options, const ReleaseNotes& notes) {
  if (!options.profile) {
    Note(
        "no --host profile was given, so the registry of beta features is empty and the rows "
        "of features go to the internal section, hidden from external users");
  }
  if (notes.releases.empty()) {
    Note(options.since ? "nothing to publish: no line that external users see is of a release "
                         "after " +
                             *options.since
                       : "nothing to publish: external users see no line of " + options.file);
  }
}

// "A, B and C", each in double quotes.
std::string NameList(const std::vector<std::string>& names) {
  // The separator goes before each name but the first: one name gives "A", two give "A" and "B",
  // three give "A", "B" and "C".
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    out += i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
    out += "\"" + names[i] + "\"";
  }
  return out;
}

void NoteLeftOut(const PublishOptions& options, const LeftOut& left) {
  if (!left.inDevelopment.empty()) {
    Note("left out " + NameList(left.inDevelopment) +
         (left.inDevelopment.size() == 1
              ? ", a feature in development (stage 2), which the panel shows but which is not"
              : ", features in development (stage 2), which the panel shows but which are not") +
         " released; --include-in-development publishes them");
  }
  // Holds one entry per line, so a version used by three lines stands here three times. The
  // message names each version once, in order of first appearance, but counts lines.
  const std::vector<std::string>& unordered = left.aside.unordered;
  if (!unordered.empty()) {
    std::vector<std::string> distinct;
    for (const std::string& version : unordered) {
      if (std::find(distinct.begin(), distinct.end(), version) == distinct.end()) {
        distinct.push_back(version);
      }
    }
    // With seven distinct versions the message names five and ends in "and 2 more". The min keeps
    // the range inside the vector when there are fewer than five.
    constexpr std::size_t kNamed = 5;
    std::string named = NameList(
        {distinct.begin(),
         distinct.begin() + static_cast<std::ptrdiff_t>(std::min(distinct.size(), kNamed))});
    if (distinct.size() > kNamed)
      named += " and " + std::to_string(distinct.size() - kNamed) + " more";
    Note(std::string("the App Version") + (distinct.size() == 1 ? " " : "s ") + named +
         (distinct.size() == 1 ? " is" : " are") +
         " not numbers between full stops, so no release can be ordered by " +
         (distinct.size() == 1 ? "it" : "them") + ": " + std::to_string(unordered.size()) +
         (unordered.size() == 1 ? " line is" : " lines are") +
         (options.since ? " left out, as lines without a version are after --since"
                        : " published under \"" + std::string(kUnversionedTitle) + "\""));
  }
  // With --since, GroupByRelease counts a line of unordered version in unversionedLeftOut as well,
  // so those are taken off here to avoid reporting them twice: 5 left out, 2 of them unordered,
  // leaves 3 without a version. Without --since nothing is counted there, and nothing may be
  // subtracted.
  const std::size_t unversioned =
      left.aside.unversionedLeftOut - (options.since ? unordered.size() : 0);
  if (options.since && unversioned != 0) {
    Note("left out " + std::to_string(unversioned) +
         (unversioned == 1 ? " line without an App Version, which belongs"
                           : " lines without an App Version, which belong") +
         " to no release after " + *options.since);
  }
}

// One full pass from reading to warnings; under --watch it is the callback, so it keeps no state
// between passes. SOURCE_DATE_EPOCH is read only for a feed, and other formats leave `updated`
// empty.
int PublishOnce(const PublishOptions& options, const PublishFormat& format) {
  const std::string updated = format.isFeed ? FeedDate(SourceDateEpoch()) : std::string();
  LeftOut left;
  ReleaseNotes notes = CollectReleaseNotes(options, &left);
  notes.updated = updated;
  // A failed write is the one message, without the notes.
  WriteOutput(options.output, format.render(notes));
  NoteSurprises(options, notes);
  NoteLeftOut(options, left);
  // The output has been written even when no release is left; only the exit status tells a script
  // so.
  return notes.releases.empty() ? kExitNothingToPublish : 0;
}

}  // namespace

void SetUpPublishCommand(CLI::App& command, Run& run) {
  command.description(
      "Print the release notes of FILE as an external user of the host's registry sees them");
  // Shared ownership keeps the options alive after this function returns: CLI11 writes into them
  // while parsing, and the callback and `run` read them later.
  auto options = std::make_shared<PublishOptions>();
  // The number stays text until the callback, so that PartsProblem can word the error for a bad
  // value.
  auto parts = std::make_shared<std::string>("2");
  AddFileArgument(command, options->file, "The What's New file (CSV)");
  AddHostOption(command, options->profile,
                "Host profile (JSON) to configure the platform; its internal-features right and "
                "its store are not used");
  Choices<std::string> formats;
  for (const PublishFormat& format : kFormats) formats.emplace_back(format.name, format.name);
  AddFormatOption(command, options->format, formats, "Output format (default markdown)");
  command
      .add_option("--since", options->since,
                  "Keep only the releases after this version, such as 25.1")
      ->type_name("VERSION")
      ->check(Check(SinceProblem));
  command
      .add_option("--group-parts", *parts,
                  "Parts of the App Version that make a release (default 2: 25.2.0.8 is "
                  "release 25.2)")
      ->type_name("N")
      ->check(Check(PartsProblem));
  command.add_option("--title", options->title, "Title of the notes (default \"Release notes\")")
      ->type_name("TEXT");
  command
      .add_option("--base-url", options->baseUrl,
                  "https address the notes are published at; the ids of the atom feed's "
                  "entries are made of it")
      ->type_name("URL")
      ->check(Check(UrlProblem));
  command.add_flag("--include-in-development", options->includeInDevelopment,
                   "Publish the features in development (stage 2) too, which are left out "
                   "otherwise");
  AddOutputOption(command, options->output);
  AddWatchOption(command, options->watch);
  command.footer(
      "The feed's updated dates are SOURCE_DATE_EPOCH (seconds since 1970) when it is set,\n"
      "else 1970-01-01T00:00:00Z: never the clock.");
  // Parsing only stores the work in `run` and publishes nothing itself. The dereference relies on
  // PartsProblem having accepted the text, or on the default "2", which parses.
  command.callback([&run, options, parts] {
    options->groupParts = *ParseParts(*parts);
    run = [options] { return RunPublish(*options); };
  });
}

std::optional<std::string> BaseUrlProblem(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.substr(0, kScheme.size()) != kScheme || url.size() == kScheme.size() ||
      url[kScheme.size()] == '/') {
    return "expected an https address such as https://example.com/notes, not '" + std::string(url) +
           "'";
  }
  // Comparing with the cleaned text refuses any address that WebText would alter, instead of
  // publishing a changed one.
  if (url.find_first_of(" \t\n") != std::string_view::npos || WebText(url) != url) {
    return "expected an address without blanks or control characters";
  }
  if (url.find('#') != std::string_view::npos) {
    return "expected an address without a fragment (#...): the releases are its fragments";
  }
  return std::nullopt;
}

ReleaseNotes CollectReleaseNotes(const PublishOptions& options, LeftOut* left) {
  ReleaseNotes notes;
  notes.title = WebText(options.title);
  notes.baseUrl = options.baseUrl;
  HostSession session = LoadForExternalUser(options.file, options.profile);
  std::vector<Item> items = ReadExternalPanel(session.List());
  if (!options.includeInDevelopment) {
    // Must run before the grouping, so that a release whose lines all belong to features in
    // development gets no empty heading.
    std::erase_if(items, [left](const Item& item) {
      if (!item.inDevelopment) return false;
      if (left != nullptr) left->inDevelopment.push_back(item.name);
      return true;
    });
  }
  notes.releases = GroupByRelease(std::move(items), GroupOptions{options.groupParts, options.since},
                                  left != nullptr ? &left->aside : nullptr);
  return notes;
}

int RunPublish(const PublishOptions& options) {
  const PublishFormat& format = FindFormat(options.format);
  // Checked before any file is read; the format's own row says whether it is needed, so another
  // feed format would be covered too.
  if (format.isFeed && !options.baseUrl) {
    throw Error("--format " + std::string(format.name) +
                " needs --base-url: the feed and its entries take their ids from it");
  }
  // The profile is an input like the file itself: both go to the output check and to the watch.
  std::vector<std::string> inputs = {options.file};
  if (options.profile) inputs.push_back(*options.profile);
  CheckOutput(options.output, options.watch, inputs);
  if (!options.watch) return PublishOnce(options, format);
  // The callback has its own copy of the options, while `format` can be held by reference because
  // it lies in the constant table.
  return WatchAndWrite(
      {inputs, *options.output, [options, &format] { return PublishOnce(options, format); }});
}

}  // namespace whatsnew::publish
