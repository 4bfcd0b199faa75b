// The json format of whatsnew publish: the release notes for site
// generators.
#pragma once

#include <string>

#include "publish/ReleaseNotes.h"

namespace whatsnew::publish {

// The version of the JSON layout below; raised when a member changes its
// meaning or goes away (new members may be added without it).
inline constexpr int kJsonFormatVersion = 1;

// One object on one line, ending with a line feed:
//   {"formatVersion": 1, "title": "...", "baseUrl": "..." (only with one),
//    "releases": [{"version": "25.2" ("" for the lines without one),
//      "title": "25.2", "anchor": "release-25.2",
//      "url": "BASE#release-25.2" (only with a base address),
//      "items": [{"name": "...", "label": "...", "description": "...",
//                 "link": {"text": "...", "url": "https://..."} or null,
//                 "lines": [{"text": "...", "appVersion": "25.2.0.8"}]}]}]}
std::string RenderJson(const ReleaseNotes& notes);

}  // namespace whatsnew::publish
