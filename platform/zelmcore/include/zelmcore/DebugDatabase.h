// A process-wide in-memory key-value map for debug settings and, by default,
// the What's New store. Safe to use from several threads.
#pragma once

#include <functional>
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

  // Host configuration, for tests that check what is read and written: the
  // observer is called with every key that GetEntry looks up (write false)
  // and every key that SetEntry stores (write true), on the calling thread
  // and under the database's lock, so it must not use the database. An
  // empty function removes it; ResetCore does too.
  using Observer = std::function<void(bool write, const UTF8String& key)>;
  void SetObserver(Observer observer);

 private:
  DebugDatabase() = default;
  mutable std::mutex mutex_;
  std::map<UTF8String, UTF8String> entries_;
  Observer observer_;
};

}  // namespace zelm
