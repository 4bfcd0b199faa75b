// The program as a host of the library: it configures the platform from a
// profile, provides the store, and loads a What's New file the way an
// application loads its resource.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/Store.h"
#include "zelmwhatsnew/WhatsNew.h"

namespace whatsnew {

struct HostOptions {
  std::string file;                    // the What's New file
  std::optional<std::string> profile;  // host profile JSON
  std::optional<std::string> state;    // SQLite store; in memory when absent
};

class HostSession {
 public:
  // Reads the profile and the file, applies the profile, opens the store
  // (the SQLite file, or memory seeded from the profile's "store") and loads
  // the list with GetWhatsNew: the file's bytes are offered as the "csv"
  // resource named by the path. Throws Error for unreadable input.
  explicit HostSession(const HostOptions& options);

  zelmwhatsnew::FeatureListData& List() { return *list_; }
  Store& GetStore() { return *store_; }

 private:
  std::unique_ptr<Store> store_;  // outlives the list, whose functions use it
  std::shared_ptr<zelmwhatsnew::FeatureListData> list_;
};

}  // namespace whatsnew
