// The four section keys, their tests, and the debug switches of the list.
#pragma once

#include <string_view>

#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew {

inline constexpr std::string_view kSectionMisc = "MISC";
inline constexpr std::string_view kSectionBugfix = "BUGFIX";
inline constexpr std::string_view kSectionInternal = "INTERNAL";
inline constexpr std::string_view kSectionUnreviewed = "UNREVIEWED";

// The key equals one of the four section keys, ignoring case.
bool IsSectionKey(std::string_view key);
// The key equals "INTERNAL" or "UNREVIEWED", ignoring case.
bool IsInternalSectionKey(std::string_view key);

// A debug database entry read as a bool: on exactly when it reads "true".
bool GetDebugSwitch(const UTF8String& key, bool defaultValue);
// The two switches; each is on only with the internal-features right.
bool SimulateShowingAllOffFeatures();
bool SimulateShowingAllUnlockCodes();

}  // namespace zelmwhatsnew
