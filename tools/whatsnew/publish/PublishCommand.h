// whatsnew publish: the release notes of a What's New file as an external
// user of the host's registry sees them in a panel that shows every line,
// as Markdown, an HTML page, an Atom feed or JSON.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/Command.h"
#include "publish/ReleaseNotes.h"

namespace whatsnew::publish {

struct PublishOptions {
  std::string file;                    // the What's New file
  std::optional<std::string> profile;  // host profile JSON
  std::string format = "markdown";     // markdown, html, atom or json
  std::optional<std::string> since;    // keep the releases after this version
  std::size_t groupParts = 2;          // parts of the App Version that make a release
  std::string title = "Release notes";
  std::optional<std::string> baseUrl;  // where the page is published; the feed's ids
};

// publish FILE [--host PROFILE.json] [--format FORMAT] [--since VERSION]
// [--group-parts N] [--title TEXT] [--base-url URL].
void SetUpPublishCommand(CLI::App& command, Run& run);

// What --base-url refuses in an address, as a message; nothing for an https
// address with a host and without blanks, control characters or a fragment,
// which can stand before "#release-..." in the feed's ids.
std::optional<std::string> BaseUrlProblem(std::string_view url);

// The release notes of the file (ExternalPanel.h, Releases.h), without the
// feed's date. Throws Error for unreadable input.
ReleaseNotes CollectReleaseNotes(const PublishOptions& options);

// Collects the notes, prints them in the format and returns the exit
// status. The atom format needs a base address, and takes its date from
// SOURCE_DATE_EPOCH (see FeedDate).
int RunPublish(const PublishOptions& options);

}  // namespace whatsnew::publish
