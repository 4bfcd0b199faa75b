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
// NULL); the file and the table are created when missing.
//
// Durability. Each Set is one transaction, committed before Set returns: a
// value that Set has stored survives the program being killed at any later
// moment, and a program killed during a Set leaves the previous value whole.
// The store keeps SQLite's rollback journal (a journal left by a killed
// writer is rolled back by the next program that opens the file) with
// synchronous=FULL, so a commit is on disk, not only in the system's cache,
// when Set returns. A store that someone else switched to WAL keeps its mode
// and is kept just as durable.
//
// The three writes that end a display are three transactions, not one. The
// library writes the seen list first, so it is committed on its own before
// the version keys are written; a program killed between the writes keeps
// the new seen list with the version keys of the display before, which the
// library reads like any other values. One transaction for all three would
// lose the new seen list too whenever a kill came before the last write.
//
// Other programs. A locked store is waited for, up to five seconds, both
// when it is opened and at every read and write, so programs sharing a store
// take turns. Each value is replaced whole: the later writer's value stands.
//
// Refusals. Throws Error, naming the path, when the path is a folder or
// another file that is not a regular file, when the file cannot be opened,
// is not a SQLite database (it is then left untouched) or has a kv table of
// another layout, and when a read or a write fails. A file of zero bytes is a
// new, empty store, as SQLite takes it: that is also what a program killed
// while creating the store leaves behind. A file that this user may read but
// not write opens for reading; its first write fails ("attempt to write a
// readonly database") and changes nothing.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path);

}  // namespace whatsnew
