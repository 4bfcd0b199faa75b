// The running platform and the platform keywords of change rows.
#include "Platform.h"

#include "Text.h"

namespace zelmwhatsnew {

namespace {

constexpr std::string_view kWindowsKeyword = "Win";
constexpr std::string_view kMacKeyword = "Mac";

// Only ASCII letters fold: a client platform name is a host's identifier,
// not text of the user's language.
bool BeginsWithAsciiIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

}  // namespace

RunningPlatform PlatformOfClient(std::string_view clientPlatform) {
  if (clientPlatform.empty() || BeginsWithAsciiIgnoringCase(clientPlatform, "win")) {
    return RunningPlatform::kWindows;
  }
  if (BeginsWithAsciiIgnoringCase(clientPlatform, "mac")) return RunningPlatform::kMac;
  return RunningPlatform::kUnnamed;
}

bool NamesRunningPlatform(std::string_view platformField, RunningPlatform running) {
  if (equalsIgnoringCase(platformField, kWindowsKeyword)) {
    return running == RunningPlatform::kWindows;
  }
  return equalsIgnoringCase(platformField, kMacKeyword) && running == RunningPlatform::kMac;
}

UTF8String PlatformDisplayName(std::string_view platformField, const UTF8String& clientPlatform) {
  if (equalsIgnoringCase(platformField, kMacKeyword)) return "macOS";
  if (PlatformOfClient(View(clientPlatform)) == RunningPlatform::kWindows) return clientPlatform;
  return "Windows";
}

}  // namespace zelmwhatsnew
