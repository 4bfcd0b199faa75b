// The running platform and the platform keywords of change rows.
#include "state/Platform.h"

#include "Text.h"

namespace zelmwhatsnew::authoring {

RunningPlatform PlatformOfClient(std::string_view clientPlatform) {
  // Only the start of the text counts, in any case: "Windows" gives kWindows, "macOS" gives kMac
  // and "Linux" gives kUnnamed. An empty text counts as Windows.
  if (clientPlatform.empty() || StartsWithAsciiIgnoringCase(clientPlatform, "win")) {
    return RunningPlatform::kWindows;
  }
  if (StartsWithAsciiIgnoringCase(clientPlatform, "mac")) return RunningPlatform::kMac;
  return RunningPlatform::kUnnamed;
}

// The whole keyword must match, not just its start. A client that is kUnnamed matches neither
// keyword.
bool NamesRunningPlatform(std::string_view platformField, RunningPlatform running) {
  if (equalsIgnoringCase(platformField, kPlatformWindows)) {
    return running == RunningPlatform::kWindows;
  }
  return equalsIgnoringCase(platformField, kPlatformMac) && running == RunningPlatform::kMac;
}

UTF8String PlatformDisplayName(std::string_view platformField, const UTF8String& clientPlatform) {
  if (equalsIgnoringCase(platformField, kPlatformMac)) return "macOS";
  // A Windows client's own text is kept as the name.
  if (PlatformOfClient(View(clientPlatform)) == RunningPlatform::kWindows) return clientPlatform;
  return "Windows";
}

}  // namespace zelmwhatsnew::authoring
