/*
 * Sorts the panel's change lines into releases. GroupByRelease cuts each line's App Version with
 * ReleaseOf, drops or files the line, and creates a release with its AnchorOf the first time a
 * version appears. An item is repeated under each release that has lines of it, and one without
 * lines appears nowhere.
 */
#include "publish/Releases.h"

#include <algorithm>
#include <unordered_map>

#include "zelmwhatsnew/authoring/FileFormat.h"

namespace whatsnew::publish {
namespace {

namespace au = zelmwhatsnew::authoring;

// Newest first; equal versions by their text, and the release without a
// version last.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Comparing the texts on a tie makes the order of releases independent of the order of the rows.
bool Newer(const Release& a, const Release& b) {
  if (a.version.empty() != b.version.empty()) return b.version.empty();
  const int order = au::CompareVersions(a.version, b.version);
  if (order != 0) return order > 0;
  return a.version > b.version;
}

}  // namespace

std::string ReleaseOf(std::string_view version, std::size_t parts) {
  std::string release;
  const std::vector<std::string_view> all = au::VersionParts(version);
  for (std::size_t count = 0; count < std::min(parts, all.size()); ++count) {
    if (!release.empty()) release += '.';
    // 03.04 is 3.4: one release, however a spreadsheet wrote it.
    std::string_view part = all[count];
    // Leading zeros go but the last digit stays, so "03" becomes "3" and "00" becomes "0".
    if (std::all_of(part.begin(), part.end(), IsDigit)) {
      part.remove_prefix(std::min(part.find_first_not_of('0'), part.size() - 1));
    }
    release += part;
  }
  return release;
}

std::string AnchorOf(std::string_view version) {
  if (version.empty()) return "other-changes";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string anchor = "release-";
  for (const char c : version) {
    const auto byte = static_cast<unsigned char>(c);
    // An underscore is itself escaped, as _5F, so two different versions cannot share an anchor;
    // "25 b" gives release-25_20b.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '.' || c == '-') {
      anchor += c;
    } else {
      anchor += '_';
      anchor += kHex[byte >> 4];
      anchor += kHex[byte & 0xF];
    }
  }
  return anchor;
}

std::vector<Release> GroupByRelease(std::vector<Item> items, const GroupOptions& options,
                                    LeftAside* aside) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<Release> releases;
  std::vector<std::size_t> lastItem;  // by release: the given item that its last item shows
  std::unordered_map<std::string, std::size_t> byVersion;
  for (std::size_t from = 0; from < items.size(); ++from) {
    Item& item = items[from];
    for (Line& line : item.lines) {
      std::string version = ReleaseOf(line.appVersion, options.parts);
      if (!version.empty() && !au::IsDecimalVersion(version)) {
        // A version of other text has no place among the numbers.
        if (aside != nullptr) aside->unordered.push_back(line.appVersion);
        version.clear();
      }
      if (options.since && (version.empty() || au::CompareVersions(version, *options.since) <= 0)) {
        if (aside != nullptr && version.empty()) ++aside->unversionedLeftOut;
        continue;
      }
      // The map copies the version as its key, so the string can still be moved into the new
      // release below.
      const auto [found, added] = byVersion.try_emplace(version, releases.size());
      if (added) {
        std::string title = version.empty() ? kUnversionedTitle : version;
        std::string anchor = AnchorOf(version);
        releases.push_back({std::move(version), std::move(title), std::move(anchor), {}});
        lastItem.push_back(kNone);
      }
      Release& release = releases[found->second];
      // Items are visited in order, so remembering the last one per release suffices: lines of
      // 25.2, 25.1 and 25.2 give one copy of their item in each release.
      if (lastItem[found->second] != from) {
        release.items.push_back({item.name, item.label, item.description, item.link, {}});
        lastItem[found->second] = from;
      }
      release.items.back().lines.push_back(std::move(line));
    }
  }
  // Sorting has to wait until here, because byVersion and lastItem refer to releases by position.
  std::sort(releases.begin(), releases.end(), Newer);
  return releases;
}

}  // namespace whatsnew::publish
