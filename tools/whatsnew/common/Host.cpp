#include "common/Host.h"

#include "common/Files.h"
#include "common/Profile.h"
#include "common/Utf8.h"
#include "zelmui/ResourceManager.h"

namespace whatsnew {

// The profile is read before the file, so that its mistakes are told first.
HostSession::HostSession(const HostOptions& options)
    : HostSession(options, ProfileOrDefault(options.profile)) {}

HostSession::HostSession(const HostOptions& options, const HostProfile& profile)
    : HostSession(options, profile, ReadFileBytes(options.file)) {}

// Without a state path the last constructor takes its MakeMemoryStore branch, seeded from
// profile.store.
HostSession::HostSession(const HostProfile& profile, const std::string& file,
                         std::vector<std::uint8_t> bytes)
    : HostSession(HostOptions{file, std::nullopt, std::nullopt}, profile, std::move(bytes)) {}

HostSession::HostSession(const HostOptions& options, const HostProfile& profile,
                         std::vector<std::uint8_t> fileBytes) {
  store_ = options.state ? OpenSqliteStore(*options.state, options.stateAccess)
                         : MakeMemoryStore(profile.store);
  // These settings are global to the process, so a later session's profile replaces this one's.
  ApplyProfile(profile);

  zelm::ui::ResourceManager resources;
  const zelm::UTF8String path = ToUTF8(options.file);
  resources.AddResource(zelm::UTF8to16(path), u"csv", std::move(fileBytes));
  // The list's functions hold the store, so that it lives as long as they.
  list_ = zelmwhatsnew::GetWhatsNew(
      path, &resources,
      [store = store_](const zelm::UTF8String& key) { return ToUTF8(store->Get(ToStd(key))); },
      [store = store_](const zelm::UTF8String& key, const zelm::UTF8String& value) {
        store->Set(ToStd(key), ToStd(value));
      });
}

}  // namespace whatsnew
