// The program as a host of the library: it configures the platform from a
// profile, provides the store, and loads a What's New file the way an
// application loads its resource.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Profile.h"
#include "common/Store.h"
#include "zelmwhatsnew/WhatsNew.h"

namespace whatsnew {

struct HostOptions {
  std::string file;                    // the What's New file; "-" is standard input
  std::optional<std::string> profile;  // host profile JSON
  std::optional<std::string> state;    // SQLite store; in memory when absent
  // How the SQLite store is opened: render writes it (and commits it once
  // its output is out); every other command only reads it.
  StoreAccess stateAccess = StoreAccess::kRead;
};

class HostSession {
 public:
  // Reads the profile and the file, applies the profile, opens the store
  // (the SQLite file, or memory seeded from the profile's "store") and loads
  // the list with GetWhatsNew: the file's bytes are offered as the "csv"
  // resource named by the path. A store opened for writing has begun its
  // transaction before the list is loaded; see Store.h. Throws Error for
  // unreadable input.
  explicit HostSession(const HostOptions& options);
  // The same with the profile and the file's bytes as read already
  // (LoadProfile or DefaultProfile, ReadFileBytes of options.file), and
  // options.profile unused: for a command that loads one stream more than
  // once, or that reads the text itself too.
  HostSession(const HostOptions& options, const HostProfile& profile,
              std::vector<std::uint8_t> fileBytes);
  // The same for a profile and a file already read, with the store in memory.
  HostSession(const HostProfile& profile, const std::string& file, std::vector<std::uint8_t> bytes);

  zelmwhatsnew::FeatureListData& List() { return *list_; }
  // Frees the list (what no shown item holds of it) for a command that is
  // done with it and needs the memory for what it made of it; List() may
  // not be called afterwards. The store stays.
  void ReleaseList() { list_.reset(); }
  Store& GetStore() { return *store_; }
  // The store, to outlive the session: a render commits it after its
  // output, when the list is gone.
  std::shared_ptr<Store> SharedStore() const { return store_; }

 private:
  HostSession(const HostOptions& options, const HostProfile& profile);

  std::shared_ptr<Store> store_;  // shared with the list's functions
  std::shared_ptr<zelmwhatsnew::FeatureListData> list_;
};

}  // namespace whatsnew
