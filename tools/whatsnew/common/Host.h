// The program as a host of the library: it configures the platform from a
// profile, provides the store, and loads a What's New file the way an
// application loads its resource.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Profile.h"
#include "common/Store.h"
#include "zelmwhatsnew/WhatsNew.h"

namespace whatsnew {

struct HostOptions {
  std::string file;                    // the What's New file
  std::optional<std::string> profile;  // host profile JSON
  std::optional<std::string> state;    // SQLite store; in memory when absent
  bool keepText = false;               // keep the file's bytes for Text()
};

class HostSession {
 public:
  // Reads the profile and the file, applies the profile, opens the store
  // (the SQLite file, or memory seeded from the profile's "store") and loads
  // the list with GetWhatsNew: the file's bytes are offered as the "csv"
  // resource named by the path. Throws Error for unreadable input.
  explicit HostSession(const HostOptions& options);
  // The same for a profile and a file already read, with the store in memory.
  HostSession(const HostProfile& profile, const std::string& file, std::vector<std::uint8_t> bytes);

  zelmwhatsnew::FeatureListData& List() { return *list_; }
  Store& GetStore() { return *store_; }
  // The bytes of the file that the list was loaded from, when the options
  // asked to keep them (keepText); empty otherwise.
  std::string_view Text() const { return {text_.data(), text_.size()}; }
  // Configures the platform from the session's profile again, as when the
  // list was loaded: for a program that has loaded another list under
  // another profile since.
  void ApplyProfileAgain() const { ApplyProfile(profile_); }

 private:
  void Load(const std::string& file, std::vector<std::uint8_t> bytes,
            std::unique_ptr<Store> opened);

  HostProfile profile_;
  std::string text_;

  std::unique_ptr<Store> store_;  // outlives the list, whose functions use it
  std::shared_ptr<zelmwhatsnew::FeatureListData> list_;
};

}  // namespace whatsnew
