// The persisted key-value store that the program hands to the library as its
// get and set functions, and the one transaction of a command around it.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace whatsnew {

class Store {
 public:
  // Drops what Set was given and Commit did not write.
  virtual ~Store() = default;
  // The value under the key, "" when it has none: what Set gave it last, or
  // else what the file holds.
  virtual std::string Get(const std::string& key) = 0;
  // Gives the key the value, in this store until Commit writes it.
  virtual void Set(std::string key, std::string value) = 0;
  // Every key and value, as Get gives them, ordered by key.
  virtual std::map<std::string, std::string> Entries() = 0;
  // Writes what Set was given, all at once, and ends the transaction; call
  // it once, after the last Set. Nothing else writes the file.
  virtual void Commit() = 0;
};

// A store in memory that starts with the given entries; Commit keeps them.
std::unique_ptr<Store> MakeMemoryStore(std::map<std::string, std::string> entries);

enum class StoreAccess {
  // Reads the file and never writes, creates or locks it; Commit writes
  // nothing. A missing file is an empty store.
  kRead,
  // One transaction from the open to Commit, with the file locked for
  // other writers all the while.
  kWrite,
};

// A SQLite file holding the table kv(key TEXT PRIMARY KEY, value TEXT NOT
// NULL).
//
// One transaction. Opened for writing, the store begins a transaction at
// once (BEGIN IMMEDIATE), before the command has read a value: another
// program that opens the store for writing waits until it ends, up to five
// seconds, and is then refused ("the store is in use by another program").
// So two renders on one store run one after the other, and the second reads
// what the first wrote. A reader (kRead) never waits for a writer, only for
// a commit in progress.
//
// Nothing is written before Commit, and that is how signals are handled.
// Set keeps the value in memory; neither the database file nor a journal is
// written until Commit. A command that fails, whose output could not be
// written, or that a signal ends before Commit (SIGINT, SIGTERM, SIGPIPE
// with their usual actions, SIGKILL too: the program installs no handler
// for them) therefore leaves the file exactly as it was, byte for byte, with
// no journal to roll back, and the kernel releases its lock. That is simpler
// than handlers that stop the output and roll back, and holds where no
// handler runs. The one exception is a store that did not exist or had no
// bytes: its empty file stays (an empty store), perhaps beside the journal
// header SQLite writes when a transaction begins on a database of no pages,
// which the next program to open the store deletes.
//
// Commit writes the values in one SQLite transaction, with the rollback
// journal and synchronous=FULL: when it returns, the values are on disk; a
// program killed during it leaves a journal by which the next program that
// opens the store restores the file as it was before. SIGINT, SIGTERM,
// SIGHUP, SIGQUIT and SIGPIPE that come during Commit wait until it has
// ended, and then take their usual effect. A store that someone else
// switched to WAL keeps its mode and is kept just as durable.
//
// Refusals, each an Error that names the path, the file left as it was: a
// folder or another file that is not a regular file; a file that cannot be
// opened, or, opened for writing, that this user may only read; a file that
// is not a SQLite database; a SQLite database that holds other tables and
// no table kv (another program's); a kv table of another layout; a store in
// use by another writer for five seconds; and a read or a write that fails.
// A file of zero bytes is a new, empty store, as SQLite takes it. The table
// kv of a new store is created by Commit.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, StoreAccess access);

}  // namespace whatsnew
