// The four section keys, their tests, and the debug switches of the list.
#pragma once

#include <string_view>

#include "zelmwhatsnew/Types.h"
#include "zelmwhatsnew/authoring/FileFormat.h"

namespace zelmwhatsnew {

using authoring::kSectionBugfix;
using authoring::kSectionInternal;
using authoring::kSectionMisc;
using authoring::kSectionUnreviewed;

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
