// The host profile: who the user is and what the host reports, as a JSON
// file; the program applies it to the platform stand-ins before it loads a
// What's New list.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace whatsnew {

struct BetaFeatureProfile {
  std::string jiraId;
  std::string name;
  std::string description;
  std::int32_t visibility = 0;
  std::int32_t stage = 0;
  bool enabled = false;
  bool available = false;
};

// Every member holds the default for what a profile leaves out.
struct HostProfile {
  std::string clientVersion = "1.0";
  std::string clientBuild = "0";
  std::string clientPlatform = "Windows";
  bool internalFeaturesAllowed = false;
  bool usageLogging = true;
  bool terminating = false;
  std::map<std::string, BetaFeatureProfile> betaFeatures;  // by beta feature key
  std::map<std::string, std::string> debugDatabase;
  std::map<std::string, std::string> translations;  // by template key
  // Link settings; when absent, the library's own defaults hold.
  std::optional<std::string> issueLinkBase;
  std::optional<std::string> commitLinkBase;
  std::optional<std::string> privacyPageAddress;
  std::optional<std::string> issueKeyPrefix;  // keys that get issue links begin with it
  std::map<std::string, std::string> store;   // seeds the in-memory store
};

// Client values given on the command line (--client-version, --platform;
// see AddClientOptions in Options.h), which replace those of every profile
// the program reads and of the default one, so that one profile previews
// an upgrade or another platform.
struct ClientOverride {
  std::optional<std::string> version;
  std::optional<std::string> platform;
};
// The program's one override, filled while the command line parses.
ClientOverride& CommandLineClient();

// The defaults with the command line's client values: the profile of a
// command given no --host.
HostProfile DefaultProfile();

// Reads a profile from JSON text. Every key is optional; an unknown key, a
// value of the wrong type or text that is not JSON throws Error with one
// line that starts with source and names the key path or the position, such
// as "p.json: betaFeatures.ZX.stage: expected an integer".
HostProfile ParseProfile(const std::string& text, const std::string& source);
// Reads the file and parses it, then takes the command line's client
// values; an unreadable file throws Error too.
HostProfile LoadProfile(const std::string& path);
// The profile of a command's --host: LoadProfile of the path when one is
// given, DefaultProfile without one.
HostProfile ProfileOrDefault(const std::optional<std::string>& path);

// Debug database keys under which the library reads the link settings.
inline constexpr const char* kIssueLinkBaseKey = "zelmwhatsnew.issueLinkBase";
inline constexpr const char* kCommitLinkBaseKey = "zelmwhatsnew.commitLinkBase";
inline constexpr const char* kPrivacyPageAddressKey = "zelmwhatsnew.privacyPageAddress";
inline constexpr const char* kIssueKeyPrefixKey = "zelmwhatsnew.issueKeyPrefix";

// Configures the stand-ins from their defaults: client values, rights, logging, terminating,
// beta features, debug database entries, translations and link settings.
// The store is not touched; see MakeMemoryStore.
void ApplyProfile(const HostProfile& profile);

}  // namespace whatsnew
