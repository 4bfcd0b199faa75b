// The platform the library runs on, in the terms of the file's platform
// keywords "Win" and "Mac".
#pragma once

#include <string_view>

#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew {

enum class RunningPlatform { kWindows, kMac, kUnnamed };

// From a client platform name: empty or beginning with "win" is Windows,
// beginning with "mac" is Mac, ASCII letters in any case; any other name is a
// platform the file format has no keyword for.
RunningPlatform PlatformOfClient(std::string_view clientPlatform);

// True when a well-formed, non-empty platform field ("Win" or "Mac", any
// case) names the running platform. On an unnamed platform no field does.
bool NamesRunningPlatform(std::string_view platformField, RunningPlatform running);

// The name that fills the platform template of a change line for a
// well-formed, non-empty platform field: a "Win" row shows the client's own
// platform name on Windows and "Windows" elsewhere; a "Mac" row "macOS".
UTF8String PlatformDisplayName(std::string_view platformField, const UTF8String& clientPlatform);

}  // namespace zelmwhatsnew
