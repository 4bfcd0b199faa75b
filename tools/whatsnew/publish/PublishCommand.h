// whatsnew publish: the release notes of a What's New file as an external
// user of the host's registry sees them in a panel that shows every line,
// as Markdown, an HTML page, an Atom feed or JSON.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Command.h"
#include "publish/ReleaseNotes.h"
#include "publish/Releases.h"

namespace whatsnew::publish {

struct PublishOptions {
  std::string file;                    // the What's New file
  std::optional<std::string> profile;  // host profile JSON
  std::string format = "markdown";     // markdown, html, atom or json
  std::optional<std::string> since;    // keep the releases after this version
  std::size_t groupParts = 2;          // parts of the App Version that make a release
  std::string title = "Release notes";
  std::optional<std::string> baseUrl;  // where the page is published; the feed's ids
  // Publish the features in development (stage 2) too, which the panel
  // shows but which are not released.
  bool includeInDevelopment = false;
  std::optional<std::string> output;  // -o FILE; standard output when absent or "-"
  bool watch = false;                 // --watch: rewrite the output on every change
};

// What the notes leave out or move, for the warnings after them.
struct LeftOut {
  std::vector<std::string> inDevelopment;  // the names of the items left out
  LeftAside aside;
};

// publish FILE [--host PROFILE.json] [--format FORMAT] [--since VERSION]
// [--group-parts N] [--title TEXT] [--base-url URL] [--include-in-development]
// [-o FILE [--watch]].
void SetUpPublishCommand(CLI::App& command, Run& run);

// What --base-url refuses in an address, as a message; nothing for an https
// address with a host and without blanks, control characters or a fragment,
// which can stand before "#release-..." in the feed's ids.
std::optional<std::string> BaseUrlProblem(std::string_view url);

// The release notes of the file (ExternalPanel.h, Releases.h), without the
// feed's date. Throws Error for unreadable input.
// The features in development are left out unless asked for, and noted in
// `left` when given.
ReleaseNotes CollectReleaseNotes(const PublishOptions& options, LeftOut* left = nullptr);

// Collects the notes, prints them in the format (or writes them to -o FILE)
// and returns the exit status: 1 when nothing is left to publish. With
// --watch it writes them again on every change of FILE or the profile until
// it is stopped (WatchAndWrite in Watch.h), and returns 0. Warns on standard error of
// what it leaves out. The atom format needs a base address, and takes its date from
// SOURCE_DATE_EPOCH (see FeedDate).
int RunPublish(const PublishOptions& options);

}  // namespace whatsnew::publish
