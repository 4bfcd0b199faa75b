#include "common/Host.h"

#include "common/Files.h"
#include "common/Profile.h"
#include "common/Utf8.h"
#include "zelmui/ResourceManager.h"

namespace whatsnew {

HostSession::HostSession(const HostOptions& options) {
  if (options.profile) profile_ = LoadProfile(*options.profile);
  std::vector<std::uint8_t> bytes = ReadFileBytes(options.file);
  if (options.keepText) text_.assign(bytes.begin(), bytes.end());
  Load(options.file, std::move(bytes),
       options.state ? OpenSqliteStore(*options.state) : MakeMemoryStore(profile_.store));
}

HostSession::HostSession(const HostProfile& profile, const std::string& file,
                         std::vector<std::uint8_t> bytes)
    : profile_(profile) {
  Load(file, std::move(bytes), MakeMemoryStore(profile_.store));
}

void HostSession::Load(const std::string& file, std::vector<std::uint8_t> bytes,
                       std::unique_ptr<Store> opened) {
  store_ = std::move(opened);
  ApplyProfile(profile_);

  zelm::ui::ResourceManager resources;
  const zelm::UTF8String path = ToUTF8(file);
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
