#include "common/Host.h"

#include "common/Files.h"
#include "common/Profile.h"
#include "common/Utf8.h"
#include "zelmui/ResourceManager.h"

namespace whatsnew {

HostSession::HostSession(const HostOptions& options) {
  if (options.profile) profile_ = LoadProfile(*options.profile);
  const HostProfile& profile = profile_;
  std::vector<std::uint8_t> bytes = ReadFileBytes(options.file);
  if (options.keepText) text_.assign(bytes.begin(), bytes.end());
  store_ = options.state ? OpenSqliteStore(*options.state) : MakeMemoryStore(profile.store);
  ApplyProfile(profile);

  zelm::ui::ResourceManager resources;
  const zelm::UTF8String path = ToUTF8(options.file);
  resources.AddResource(zelm::UTF8to16(path), u"csv", std::move(bytes));
  Store* store = store_.get();
  list_ = zelmwhatsnew::GetWhatsNew(
      path, &resources,
      [store](const zelm::UTF8String& key) { return ToUTF8(store->Get(ToStd(key))); },
      [store](const zelm::UTF8String& key, const zelm::UTF8String& value) {
        store->Set(ToStd(key), ToStd(value));
      });
}

}  // namespace whatsnew
