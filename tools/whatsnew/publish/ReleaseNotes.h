// The release notes that whatsnew publish writes: what an external user's
// panel shows, grouped by release. Every text in them is a piece of that
// panel's display text (see ExternalPanel.h), cleaned for the web
// (WebText.h); the formats only lay them out.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace whatsnew::publish {

// The "View more" link of an item's description line.
struct Link {
  std::string text;  // the link's text in the panel
  std::string url;   // always an https address
};

// A change line as the panel shows it, without its layout (tab, bullet,
// tab): the platform text, the message and the version text.
struct Line {
  std::string text;
  std::string appVersion;  // the App Version of its row, as the panel's version text shows it
};

// A shown item: its headline and description line, and its change lines,
// in the panel's order.
struct Item {
  std::string name;
  std::string label;        // the status label ("UNLOCKED"); empty when it has none
  std::string description;  // empty when the panel shows no description line
  std::optional<Link> link;
  std::vector<Line> lines;
  // Its feature is in development (stage 2): shown by the panel, but not
  // released.
  bool inDevelopment = false;
};

// The lines of one release, under their items in the panel's order.
struct Release {
  std::string version;  // the App Version cut to its first parts; empty for lines without one
  std::string title;    // the release's heading: the version, or kUnversionedTitle
  std::string anchor;   // the fragment that names the release on a page, without '#'
  std::vector<Item> items;
};

// The heading of the lines whose rows have no App Version.
inline constexpr const char* kUnversionedTitle = "Other changes";

// What a format writes.
struct ReleaseNotes {
  std::string title;                   // --title, cleaned
  std::optional<std::string> baseUrl;  // --base-url: an https address without a fragment
  std::string updated;                 // the feed's date, RFC 3339 in UTC
  std::vector<Release> releases;       // newest first
};

}  // namespace whatsnew::publish
