// A process-wide in-memory key-value map for debug settings and, by default,
// the What's New store. Safe to use from several threads.
#pragma once

#include <map>
#include <mutex>

#include "zelmcore/Strings.h"

namespace zelm {

class DebugDatabase {
 public:
  static DebugDatabase& Instance();

  // The stored value, or "" when the key has none.
  UTF8String GetEntry(const UTF8String& key) const;
  // The stored value, or defaultValue when the key has none.
  UTF8String GetEntry(const UTF8String& key, const UTF8String& defaultValue) const;
  void SetEntry(const UTF8String& key, const UTF8String& value);

  // Host configuration: every entry, ordered by key, and removal of all of them.
  std::map<UTF8String, UTF8String> GetAllEntries() const;
  void Clear();

 private:
  DebugDatabase() = default;
  mutable std::mutex mutex_;
  std::map<UTF8String, UTF8String> entries_;
};

}  // namespace zelm
