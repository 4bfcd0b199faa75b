/*
 * Keeps a process-wide table of text entries by key and tells one optional observer of each
 * single-key read or write. One mutex guards both the table and the observer, and the observer
 * runs while it is held.
 */
#include "zelmcore/DebugDatabase.h"

#include <utility>

namespace zelm {

DebugDatabase& DebugDatabase::Instance() {
  // Never destroyed, so that threads still running at exit and other
  // statics' destructors may use it safely.
  static DebugDatabase* const instance = new DebugDatabase;
  return *instance;
}

UTF8String DebugDatabase::GetEntry(const UTF8String& key) const { return GetEntry(key, {}); }

// The observer hears of the read, marked false, even when the key is absent and defaultValue is
// returned.
UTF8String DebugDatabase::GetEntry(const UTF8String& key, const UTF8String& defaultValue) const {
  std::lock_guard lock(mutex_);
  if (observer_) observer_(false, key);
  const auto found = entries_.find(key);
  return found == entries_.end() ? defaultValue : found->second;
}

// The observer is told, marked true, before the value is stored.
void DebugDatabase::SetEntry(const UTF8String& key, const UTF8String& value) {
  std::lock_guard lock(mutex_);
  if (observer_) observer_(true, key);
  entries_[key] = value;
}

std::map<UTF8String, UTF8String> DebugDatabase::GetAllEntries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

void DebugDatabase::SetObserver(Observer observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

void DebugDatabase::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace zelm
