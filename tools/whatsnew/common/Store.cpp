#include "common/Store.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "common/Error.h"
#include "common/Files.h"
#include "common/Signals.h"

namespace whatsnew {
namespace {

class MemoryStore final : public Store {
 public:
  explicit MemoryStore(std::map<std::string, std::string> entries) : entries_(std::move(entries)) {}

  std::string Get(const std::string& key) override {
    auto found = entries_.find(key);
    return found == entries_.end() ? std::string() : found->second;
  }
  void Set(std::string key, std::string value) override {
    entries_[std::move(key)] = std::move(value);
  }
  std::map<std::string, std::string> Entries() override { return entries_; }
  void Commit() override {}

 private:
  std::map<std::string, std::string> entries_;
};

constexpr int kBusyTimeoutMilliseconds = 5000;

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// What the schema of a database file says it is.
enum class Schema { kEmpty, kStore, kForeign };

class SqliteStore final : public Store {
 public:
  SqliteStore(const std::string& path, StoreAccess access) : path_(path), access_(access) {
    if (!CheckIsRegularFileOrMissing() && access == StoreAccess::kRead) return;
    Open();
    CheckIsDatabase();
    if (access == StoreAccess::kWrite) {
      Execute("PRAGMA synchronous = FULL", "cannot set the store's sync mode");
      BeginTransaction();
    }
    switch (ReadSchema()) {
      case Schema::kForeign:
        throw Error(path_ +
                    ": not a store of this program: the database holds other tables and no "
                    "table kv; the file was left as it is");
      case Schema::kStore:
        hasTable_ = true;
        get_ = Prepare("SELECT value FROM kv WHERE key = ?1");
        entries_ = Prepare("SELECT key, value FROM kv ORDER BY key");
        if (access == StoreAccess::kWrite) {
          set_ = PrepareSet();
          CheckKvTakesItsRows();
        }
        break;
      case Schema::kEmpty:
        break;
    }
  }

  ~SqliteStore() override {
    if (inTransaction_) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }

  std::string Get(const std::string& key) override {
    const auto pending = pending_.find(key);
    if (pending != pending_.end()) return pending->second;
    if (!hasTable_) return {};
    Bind(get_.get(), 1, key);
    std::string value;
    const int stepped = sqlite3_step(get_.get());
    if (stepped == SQLITE_ROW) value = ColumnText(get_.get(), 0);
    sqlite3_reset(get_.get());
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) Fail("cannot read " + key);
    return value;
  }

  void Set(std::string key, std::string value) override {
    if (committed_) throw std::logic_error("Store::Set after Commit");
    pending_[std::move(key)] = std::move(value);
  }

  std::map<std::string, std::string> Entries() override {
    std::map<std::string, std::string> entries;
    if (hasTable_) {
      int stepped;
      while ((stepped = sqlite3_step(entries_.get())) == SQLITE_ROW) {
        entries[ColumnText(entries_.get(), 0)] = ColumnText(entries_.get(), 1);
      }
      sqlite3_reset(entries_.get());
      if (stepped != SQLITE_DONE) Fail("cannot list the store");
    }
    for (const auto& [key, value] : pending_) entries[key] = value;
    return entries;
  }

  void Commit() override {
    if (committed_) throw std::logic_error("Store::Commit called twice");
    committed_ = true;
    if (access_ == StoreAccess::kRead) return;
    const SignalsDeferred deferred;
    if (!hasTable_) {
      Execute("CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
              "cannot create the table kv");
      set_ = PrepareSet();
    }
    for (const auto& [key, value] : pending_) Write(key, value);
    Execute("COMMIT", "cannot commit the store");
    inTransaction_ = false;
    pending_.clear();
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw Error(path_ + ": " + what + ": " + sqlite3_errmsg(db_.get()));
  }

  // SQLite opens whatever the path names: a folder fails with a vague
  // message, and a device such as /dev/null would take the writes and lose
  // them. Returns whether the file exists.
  bool CheckIsRegularFileOrMissing() const {
    std::error_code error;
    const auto status = std::filesystem::status(FileSystemPath(path_), error);
    if (status.type() == std::filesystem::file_type::not_found) return false;
    if (std::filesystem::is_directory(status)) {
      throw Error(path_ + ": cannot open the store: is a folder");
    }
    if (!error && !std::filesystem::is_regular_file(status)) {
      throw Error(path_ + ": cannot open the store: not a regular file");
    }
    return true;
  }

  void Open() {
    const int flags = access_ == StoreAccess::kRead ? SQLITE_OPEN_READONLY
                                                    : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(path_.c_str(), &db, flags, nullptr);
    db_.reset(db);  // a handle is returned even when the open fails
    if (opened != SQLITE_OK) Fail("cannot open the store");
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMilliseconds);
    // SQLite opens a file it may not write for reading alone, and says so
    // only at the first write, which comes after the output.
    if (access_ == StoreAccess::kWrite && sqlite3_db_readonly(db_.get(), "main") == 1) {
      throw Error(path_ +
                  ": cannot write the store: this user may only read the file (--read-only "
                  "renders without writing it)");
    }
  }

  // Reading the schema is the first access to the file: SQLite reads the
  // header there and writes nothing, so a foreign file is refused unchanged.
  void CheckIsDatabase() {
    const int checked =
        sqlite3_exec(db_.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (checked == SQLITE_NOTADB) {
      throw Error(path_ + ": not a SQLite database; the file was left as it is");
    }
    if (checked != SQLITE_OK) Fail("cannot read the store");
  }

  void BeginTransaction() {
    const int begun = sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (begun == SQLITE_BUSY) {
      throw Error(path_ + ": the store is in use by another program; gave up after " +
                  std::to_string(kBusyTimeoutMilliseconds / 1000) + " seconds of waiting");
    }
    if (begun != SQLITE_OK) Fail("cannot begin a transaction");
    inTransaction_ = true;
  }

  // Read inside the transaction of a writer, so that no other writer makes
  // the table between the look and the use.
  Schema ReadSchema() {
    const Statement count = Prepare(
        "SELECT count(*), count(CASE WHEN type = 'table' AND lower(name) = 'kv' THEN 1 END) "
        "FROM sqlite_master");
    if (sqlite3_step(count.get()) != SQLITE_ROW) Fail("cannot read the store's tables");
    const int objects = sqlite3_column_int(count.get(), 0);
    const int kvTables = sqlite3_column_int(count.get(), 1);
    if (kvTables != 0) return Schema::kStore;
    return objects == 0 ? Schema::kEmpty : Schema::kForeign;
  }

  // A kv table with another column that must have a value and has no
  // default takes no row of key and value: refused here, before the command
  // writes its output, rather than at the commit after it.
  void CheckKvTakesItsRows() {
    const Statement columns = Prepare(
        "SELECT count(*) FROM pragma_table_info('kv') "
        "WHERE lower(name) NOT IN ('key', 'value') AND \"notnull\" AND dflt_value IS NULL "
        "AND pk = 0");
    if (sqlite3_step(columns.get()) != SQLITE_ROW) Fail("cannot read the columns of kv");
    if (sqlite3_column_int(columns.get(), 0) != 0) {
      throw Error(path_ +
                  ": the table kv is not kv(key TEXT PRIMARY KEY, value TEXT NOT NULL): another "
                  "column needs a value; the file was left as it is");
    }
  }

  void Execute(const char* sql, const std::string& what) {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(what);
  }

  // A kv table made by someone else may lack the columns or the key
  // constraint that the statements need; preparing them tells.
  Statement Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql, -1, &statement, nullptr) != SQLITE_OK) {
      Fail("the table kv is not kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    }
    return Statement(statement);
  }

  Statement PrepareSet() {
    return Prepare(
        "INSERT INTO kv(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  }

  // The value is bound in place: it lives in pending_ until the commit.
  void Write(const std::string& key, const std::string& value) {
    Bind(set_.get(), 1, key);
    Bind(set_.get(), 2, value);
    const int stepped = sqlite3_step(set_.get());
    sqlite3_reset(set_.get());
    if (stepped != SQLITE_DONE) Fail("cannot write " + key);
  }

  void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
    if (sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC,
                            SQLITE_UTF8) != SQLITE_OK) {
      Fail("cannot bind a value");
    }
  }

  static std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    const int bytes = sqlite3_column_bytes(statement, column);
    if (text == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
  }

  std::string path_;
  StoreAccess access_;
  std::unique_ptr<sqlite3, DatabaseCloser> db_;  // declared before the statements it outlives
  Statement get_;
  Statement set_;
  Statement entries_;
  bool hasTable_ = false;
  bool inTransaction_ = false;
  bool committed_ = false;
  std::map<std::string, std::string> pending_;  // what Set gave, until Commit writes it
};

}  // namespace

std::unique_ptr<Store> MakeMemoryStore(std::map<std::string, std::string> entries) {
  return std::make_unique<MemoryStore>(std::move(entries));
}

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, StoreAccess access) {
  return std::make_unique<SqliteStore>(path, access);
}

}  // namespace whatsnew
