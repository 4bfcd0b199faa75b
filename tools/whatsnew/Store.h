// The persisted key-value store that the program hands to the library as its
// get and set functions.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace whatsnew {

class Store {
 public:
  virtual ~Store() = default;
  // The stored value, or "" when the key has none.
  virtual std::string Get(const std::string& key) = 0;
  // Stores the value under the key, replacing what was there.
  virtual void Set(const std::string& key, const std::string& value) = 0;
  // Every key and value, ordered by key.
  virtual std::map<std::string, std::string> Entries() = 0;
};

// A store in memory that starts with the given entries.
std::unique_ptr<Store> MakeMemoryStore(std::map<std::string, std::string> entries);

// A SQLite file holding the table kv(key TEXT PRIMARY KEY, value TEXT NOT
// NULL); the file and the table are created when missing. Each Set is its
// own transaction; a locked database is retried for a few seconds. Throws
// Error, naming the path, when the file cannot be opened, is not a SQLite
// database (it is then left untouched) or has a kv table of another layout,
// and when a read or a write fails.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path);

}  // namespace whatsnew
