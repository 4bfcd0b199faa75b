/*
 * Turns JSON text into a HostProfile and carries a HostProfile into the process-wide settings of
 * the zelm libraries. ParseProfile parses the text and hands the document to a ProfileReader,
 * which picks a member by each key and throws Error at the first key or value it refuses.
 * LoadProfile reads a file for it and then lays the command line's client values over the result;
 * DefaultProfile lays them over a default HostProfile. Those values live in CommandLineClient, so
 * they must be filled before a profile is loaded. ApplyProfile is a step of its own, which resets
 * the libraries before it sets them.
 */
#include "common/Profile.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "common/Error.h"
#include "common/Files.h"
#include "common/Nearest.h"
#include "common/Utf8.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmcore/DebugDatabase.h"
#include "zelmcore/HostConfig.h"
#include "zelmcore/Localizer.h"

namespace whatsnew {
namespace {

using nlohmann::json;

// Text from the profile for a one-line message: control characters (a key
// may hold a line break) written as \xNN.
std::string OneLine(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Where char is signed, a byte of a UTF-8 sequence is negative; without the cast it would
    // count as below 0x20 and give a wrong index into kHex. Bytes from 0x80 up are kept as they
    // are.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      // A line feed, 0x0A, takes kHex[0] and kHex[10] and becomes the four characters \x0A.
      out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    } else {
      out += c;
    }
  }
  return out;
}

// The keys of each object of a profile, for the hint of an unknown key.
constexpr std::string_view kTopLevelKeys[] = {
    "client",       "internalFeaturesAllowed", "usageLogging", "terminating",
    "betaFeatures", "debugDatabase",           "translations", "links",
    "store"};
constexpr std::string_view kClientKeys[] = {"version", "build", "platform"};
constexpr std::string_view kBetaFeatureKeys[] = {"jiraId", "name",    "description", "visibility",
                                                 "stage",  "enabled", "available"};
constexpr std::string_view kLinkKeys[] = {"issueLinkBase", "commitLinkBase", "privacyPageAddress",
                                          "issueKeyPrefix"};

// "unknown key", with the known key that it is a near miss of: "unknown
// key; did you mean jiraId?" (keys match in their letter case only).
std::string UnknownKey(std::string_view key, std::span<const std::string_view> known) {
  // The result is an index into known; the size of known means that no word is near, so it is
  // ruled out before known[near] is read.
  const std::size_t near = NearestWord(key, known);
  if (near == known.size()) return "unknown key";
  return "unknown key; did you mean " + std::string(known[near]) + "?";
}

// Walks a parsed profile; every check names the key path it failed at.
class ProfileReader {
 public:
  explicit ProfileReader(std::string source) : source_(std::move(source)) {}

  HostProfile Read(const json& document) {
    if (!document.is_object()) throw Error(source_ + ": expected a JSON object");
    HostProfile profile;
    // nlohmann's default object type is sorted by key, so of two bad keys the one reported is the
    // first by name, not the first in the file. An empty object leaves every default in place.
    for (const auto& [key, value] : document.items()) ReadTopLevel(key, value, profile);
    return profile;
  }

 private:
  void ReadTopLevel(const std::string& key, const json& value, HostProfile& profile) {
    if (key == "client") {
      ReadClient(Object(value, key), profile);
    } else if (key == "internalFeaturesAllowed") {
      profile.internalFeaturesAllowed = Bool(value, key);
    } else if (key == "usageLogging") {
      profile.usageLogging = Bool(value, key);
    } else if (key == "terminating") {
      profile.terminating = Bool(value, key);
    } else if (key == "betaFeatures") {
      for (const auto& [betaKey, feature] : Object(value, key).items()) {
        const std::string at = key + "." + betaKey;
        // The path grows with the depth: at is "betaFeatures.ZX" here, and ReadBetaFeature adds
        // the key of the field that it reads.
        profile.betaFeatures[betaKey] = ReadBetaFeature(Object(feature, at), at);
      }
    } else if (key == "debugDatabase") {
      // The keys of this map, like those of translations and store, are free: no list of known
      // keys applies, and only the values are checked.
      profile.debugDatabase = StringMap(value, key);
    } else if (key == "translations") {
      profile.translations = StringMap(value, key);
    } else if (key == "links") {
      ReadLinks(Object(value, key), profile);
    } else if (key == "store") {
      profile.store = StringMap(value, key);
    } else {
      Fail(key, UnknownKey(key, kTopLevelKeys));
    }
  }

  void ReadClient(const json& client, HostProfile& profile) {
    for (const auto& [key, value] : client.items()) {
      const std::string at = "client." + key;
      if (key == "version") {
        profile.clientVersion = String(value, at);
      } else if (key == "build") {
        profile.clientBuild = String(value, at);
      } else if (key == "platform") {
        profile.clientPlatform = String(value, at);
      } else {
        Fail(at, UnknownKey(key, kClientKeys));
      }
    }
  }

  BetaFeatureProfile ReadBetaFeature(const json& feature, const std::string& path) {
    BetaFeatureProfile result;
    for (const auto& [key, value] : feature.items()) {
      const std::string at = path + "." + key;
      if (key == "jiraId") {
        result.jiraId = String(value, at);
      } else if (key == "name") {
        result.name = String(value, at);
      } else if (key == "description") {
        result.description = String(value, at);
      } else if (key == "visibility") {
        result.visibility = Int32(value, at);
      } else if (key == "stage") {
        result.stage = Int32(value, at);
      } else if (key == "enabled") {
        result.enabled = Bool(value, at);
      } else if (key == "available") {
        result.available = Bool(value, at);
      } else {
        Fail(at, UnknownKey(key, kBetaFeatureKeys));
      }
    }
    return result;
  }

  void ReadLinks(const json& links, HostProfile& profile) {
    for (const auto& [key, value] : links.items()) {
      const std::string at = "links." + key;
      if (key == "issueLinkBase") {
        // An empty string counts as given: the optional then holds a value, and ApplyDebugDatabase
        // writes it. Only a key left out keeps the optional empty.
        profile.issueLinkBase = String(value, at);
      } else if (key == "commitLinkBase") {
        profile.commitLinkBase = String(value, at);
      } else if (key == "privacyPageAddress") {
        profile.privacyPageAddress = String(value, at);
      } else if (key == "issueKeyPrefix") {
        profile.issueKeyPrefix = String(value, at);
      } else {
        Fail(at, UnknownKey(key, kLinkKeys));
      }
    }
  }

  std::map<std::string, std::string> StringMap(const json& value, const std::string& path) {
    std::map<std::string, std::string> result;
    for (const auto& [key, text] : Object(value, path).items()) {
      result[key] = String(text, path + "." + key);
    }
    return result;
  }

  // Returns its argument by reference, so that the loops over items() run on the parsed document
  // itself and not on a temporary that is gone before the first step.
  const json& Object(const json& value, const std::string& path) {
    if (!value.is_object()) Fail(path, "expected an object");
    return value;
  }
  std::string String(const json& value, const std::string& path) {
    // A JSON null is not a string either, so it cannot stand for a key left out.
    if (!value.is_string()) Fail(path, "expected a string");
    return value.get<std::string>();
  }
  bool Bool(const json& value, const std::string& path) {
    if (!value.is_boolean()) Fail(path, "expected a boolean");
    return value.get<bool>();
  }
  std::int32_t Int32(const json& value, const std::string& path) {
    if (!value.is_number_integer()) Fail(path, "expected an integer");
    using Limits = std::numeric_limits<std::int32_t>;
    // The parser stores a number without a minus sign as unsigned and a negative one as signed, so
    // each is compared in its own type. 3000000000 fails the unsigned comparison.
    // 18446744073709551615 read as a signed 64-bit number would be -1 and pass, which is why the
    // unsigned case comes first. A number such as 2.0 is a floating-point value and is refused
    // above.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= std::uint64_t{Limits::max()}
                          : value.get<std::int64_t>() >= Limits::min() &&
                                value.get<std::int64_t>() <= Limits::max();
    if (!fits) Fail(path, "expected an integer from -2147483648 to 2147483647");
    return static_cast<std::int32_t>(value.get<std::int64_t>());
  }

  [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
    // Only the path is escaped, as it holds keys from the profile; what is the program's own text,
    // and UnknownKey quotes just the known key in it.
    throw Error(source_ + ": " + OneLine(path) + ": " + what);
  }

  std::string source_;
};

// nlohmann's message without its "[json.exception.parse_error.101] " tag:
// "parse error at line 2, column 5: syntax error while parsing ...", or
// "number overflow parsing '1e400'".
std::string ParseErrorText(const json::exception& error) {
  std::string text = error.what();
  const auto tagEnd = text.find("] ");
  // The 2 skips the bracket and the space that end the tag; a message without a tag is kept whole.
  return OneLine(tagEnd == std::string::npos ? text : text.substr(tagEnd + 2));
}

void ApplyBetaFeatures(const std::map<std::string, BetaFeatureProfile>& features) {
  // Clearing first makes this a replacement: a feature that is not in the map does not stay
  // registered from before.
  zelm::config::ClearBetaFeatures();
  for (const auto& [key, feature] : features) {
    zelm::config::RegisterBetaFeature(
        key,
        zelm::feature::BetaFeature(
            feature.jiraId, zelm::UTF8to16(feature.name), zelm::UTF8to16(feature.description),
            static_cast<zelm::feature::VisibilityInAllClientApps>(feature.visibility),
            static_cast<zelm::feature::FeatureStage>(feature.stage)),
        feature.enabled, feature.available);
  }
}

void ApplyDebugDatabase(const HostProfile& profile) {
  auto& database = zelm::DebugDatabase::Instance();
  for (const auto& [key, value] : profile.debugDatabase)
    database.SetEntry(ToUTF8(key), ToUTF8(value));
  // The links come last so that they win over a debug database entry of the
  // same key.
  const std::pair<const char*, const std::optional<std::string>*> links[] = {
      {kIssueLinkBaseKey, &profile.issueLinkBase},
      {kCommitLinkBaseKey, &profile.commitLinkBase},
      {kPrivacyPageAddressKey, &profile.privacyPageAddress},
      {kIssueKeyPrefixKey, &profile.issueKeyPrefix}};
  for (const auto& [key, value] : links) {
    // A link that is absent writes nothing, so an entry that the profile's debugDatabase gives
    // under the same key stays. With "A" there for kIssueKeyPrefixKey and "B" in links, "A" is
    // written first and "B" after it. The first star follows the pointer, the second reads the
    // optional.
    if (value->has_value()) database.SetEntry(ToUTF8(key), ToUTF8(**value));
  }
}

}  // namespace

HostProfile ParseProfile(const std::string& text, const std::string& source) {
  json document;
  try {
    // Only the parser runs inside the try: the Errors of ProfileReader name the source already and
    // need no conversion.
    document = json::parse(text);
  } catch (const json::exception& error) {  // bad syntax, or a number beyond a double
    throw Error(source + ": " + ParseErrorText(error));
  }
  return ProfileReader(source).Read(document);
}

namespace {

// Works on its own copy of the profile and replaces just the values that were given. The build
// number has no override, so it stays that of the profile.
HostProfile WithCommandLineClient(HostProfile profile) {
  const ClientOverride& client = CommandLineClient();
  if (client.version) profile.clientVersion = *client.version;
  if (client.platform) profile.clientPlatform = *client.platform;
  return profile;
}

}  // namespace

// The object is made at the first call and shared from then on. A profile takes the values at the
// moment it is loaded, so a later change does not reach it.
ClientOverride& CommandLineClient() {
  static ClientOverride client;
  return client;
}

HostProfile DefaultProfile() { return WithCommandLineClient(HostProfile()); }

HostProfile LoadProfile(const std::string& path) {
  // The override is laid on after parsing; the other way round, the file's client values would win
  // over the command line's.
  return WithCommandLineClient(ParseProfile(ReadFileText(path), path));
}

HostProfile ProfileOrDefault(const std::optional<std::string>& path) {
  return path ? LoadProfile(*path) : DefaultProfile();
}

void ApplyProfile(const HostProfile& profile) {
  // From the defaults, so that nothing of a profile applied before remains.
  zelm::config::ResetCore();
  zelm::config::ResetAppSupport();
  zelm::config::SetClientVersion(ToUTF8(profile.clientVersion));
  zelm::config::SetClientBuildNumber(ToUTF8(profile.clientBuild));
  zelm::config::SetClientPlatform(ToUTF8(profile.clientPlatform));
  zelm::config::SetTerminating(profile.terminating);
  zelm::config::SetInternalFeaturesAllowed(profile.internalFeaturesAllowed);
  zelm::config::SetUsageLogging(profile.usageLogging);
  ApplyBetaFeatures(profile.betaFeatures);
  ApplyDebugDatabase(profile);
  // The whole map is handed over in one call, also when it is empty, so that a profile without
  // translations still sets those of the Localizer.
  std::map<zelm::UTF8String, zelm::UTF8String> translations;
  for (const auto& [key, value] : profile.translations) translations[ToUTF8(key)] = ToUTF8(value);
  zelm::Localizer::Get().SetTranslations(std::move(translations));
}

}  // namespace whatsnew
