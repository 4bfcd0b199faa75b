// The host configuration of the C interface: the platform libraries'
// configuration calls, with the arguments checked.
#include <map>
#include <string>

#include "capi/CApiCore.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmcore/DebugDatabase.h"
#include "zelmcore/HostConfig.h"
#include "zelmcore/Localizer.h"

namespace zelmwhatsnew::capi {

namespace {

// A registry key, empty or not. The library asks the registry about a
// feature's switches by its key as a C string (up to its first NUL), so a
// key that holds a NUL would be registered under one name and asked about
// under another: it is refused.
std::string FeatureKey(const char* key, std::size_t length) {
  // Refuses a null pointer with a length above 0. The view still points into the host's memory,
  // and null with length 0 gives an empty key, which passes.
  const std::string_view text = InText(key, length, "key");
  // The search covers the whole given length and does not stop at a NUL: the bytes a, NUL, b with
  // length 3 are refused, while the same pointer with length 1 passes as "a".
  if (text.find('\0') != std::string_view::npos) {
    Fail(ZWN_ERROR_INVALID_ARGUMENT,
         "the feature key " + Quoted(text) + " holds a NUL, which the registry cannot look up");
  }
  return std::string(text);
}

// Gives back the key only if the registry holds it, so that the setters of a feature's switches
// reach SetFeatureEnabled and its counterpart for registered features alone.
std::string RegisteredFeatureKey(const char* key, std::size_t length) {
  // The form of the key is checked before the lookup, so a key with a NUL ends as an invalid
  // argument and not as not found.
  std::string name = FeatureKey(key, length);
  if (zelm::feature::GetConstBetaFeatureMap().count(name) == 0) {
    Fail(ZWN_ERROR_NOT_FOUND, "no beta feature is registered under " + Quoted(name));
  }
  return name;
}

}  // namespace

}  // namespace zelmwhatsnew::capi

namespace capi = zelmwhatsnew::capi;

extern "C" {

// The argument is converted before the setter is entered, so a refused one never reaches the
// configuration. Guarded turns the exception into the status and the thread's message. The build
// number and platform calls work alike.
zwn_status zwn_config_set_client_version(const char* version, std::size_t length) {
  return capi::Guarded(
      [&] { zelm::config::SetClientVersion(capi::InUTF8(version, length, "version")); });
}

zwn_status zwn_config_set_client_build_number(const char* build, std::size_t length) {
  return capi::Guarded(
      [&] { zelm::config::SetClientBuildNumber(capi::InUTF8(build, length, "build")); });
}

zwn_status zwn_config_set_client_platform(const char* platform, std::size_t length) {
  return capi::Guarded(
      [&] { zelm::config::SetClientPlatform(capi::InUTF8(platform, length, "platform")); });
}

// Any value but 0 counts as true, so 2 and -1 allow the features just as 1 does.
zwn_status zwn_config_set_internal_features_allowed(int allowed) {
  return capi::Guarded([&] { zelm::config::SetInternalFeaturesAllowed(allowed != 0); });
}

zwn_status zwn_config_set_usage_logging(int logging) {
  return capi::Guarded([&] { zelm::config::SetUsageLogging(logging != 0); });
}

zwn_status zwn_config_set_terminating(int terminating) {
  return capi::Guarded([&] { zelm::config::SetTerminating(terminating != 0); });
}

zwn_status zwn_config_register_beta_feature(const char* key, std::size_t key_length,
                                            const char* issue_key, std::size_t issue_key_length,
                                            const char* name, std::size_t name_length,
                                            const char* description, std::size_t description_length,
                                            zwn_visibility visibility, zwn_stage stage, int enabled,
                                            int available) {
  return capi::Guarded([&] {
    // Checked in a statement of its own, so a bad key is reported ahead of the other texts. Those
    // are arguments of one constructor call, whose order of evaluation C++ leaves open: with two
    // bad ones, either may be named in the message.
    const std::string featureKey = capi::FeatureKey(key, key_length);
    const zelm::feature::BetaFeature feature(
        std::string(capi::InText(issue_key, issue_key_length, "issue_key")),
        capi::InUTF16(name, name_length, "name"),
        capi::InUTF16(description, description_length, "description"),
        // The registry keeps any value, as the C++ interface does; the
        // library gives meaning to the values that c.h names.
        static_cast<zelm::feature::VisibilityInAllClientApps>(visibility),
        static_cast<zelm::feature::FeatureStage>(stage));
    zelm::config::RegisterBetaFeature(featureKey, feature, enabled != 0, available != 0);
  });
}

// The feature must have been registered first; otherwise the call ends with ZWN_ERROR_NOT_FOUND
// and no switch is set.
zwn_status zwn_config_set_feature_enabled(const char* key, std::size_t length, int enabled) {
  return capi::Guarded([&] {
    zelm::config::SetFeatureEnabled(capi::RegisteredFeatureKey(key, length), enabled != 0);
  });
}

zwn_status zwn_config_set_feature_available(const char* key, std::size_t length, int available) {
  return capi::Guarded([&] {
    zelm::config::SetFeatureAvailableForUserEnablement(capi::RegisteredFeatureKey(key, length),
                                                       available != 0);
  });
}

zwn_status zwn_config_clear_beta_features(void) {
  return capi::Guarded([] { zelm::config::ClearBetaFeatures(); });
}

zwn_status zwn_config_set_entry(const char* key, std::size_t key_length, const char* value,
                                std::size_t value_length) {
  return capi::Guarded([&] {
    zelm::DebugDatabase::Instance().SetEntry(capi::InUTF8(key, key_length, "key"),
                                             capi::InUTF8(value, value_length, "value"));
  });
}

zwn_status zwn_config_get_entry(const char* key, std::size_t key_length, zwn_text** value) {
  return capi::Guarded([&] {
    // Comes before the key is read, so a bad key still leaves the caller's handle null.
    zwn_text*& out = capi::OutHandle(value, "value");
    const zelm::UTF8String name = capi::InUTF8(key, key_length, "key");
    // The handle is assigned last, once the text is complete. It belongs to the caller, who
    // releases it with zwn_text_free.
    out = new zwn_text{zelm::DebugDatabase::Instance().GetEntry(name)};
  });
}

zwn_status zwn_config_set_translations(const zwn_translation* translations, std::size_t count) {
  return capi::Guarded([&] {
    // A null array is accepted with count 0, which hands over an empty table.
    if (count != 0) capi::Required(translations, "translations");
    // The table is built apart and passed on only when every entry has converted: if the third of
    // five entries is refused, SetTranslations is not called at all.
    std::map<zelm::UTF8String, zelm::UTF8String> table;
    for (std::size_t i = 0; i < count; ++i) {
      const zwn_translation& entry = translations[i];
      // For a repeated key the later entry wins: "a" with "x", then "a" with "y", leaves "y".
      table.insert_or_assign(capi::InUTF8(entry.key, entry.key_length, "a translation's key"),
                             capi::InUTF8(entry.text, entry.text_length, "a translation's text"));
    }
    zelm::Localizer::Get().SetTranslations(std::move(table));
  });
}

zwn_status zwn_config_reset(void) {
  return capi::Guarded([] {
    zelm::config::ResetCore();
    zelm::config::ResetAppSupport();
  });
}

}  // extern "C"
