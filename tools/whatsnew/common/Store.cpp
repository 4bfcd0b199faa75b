#include "common/Store.h"

#include <sqlite3.h>

#include <filesystem>
#include <utility>

#include "common/Error.h"

namespace whatsnew {
namespace {

class MemoryStore final : public Store {
 public:
  explicit MemoryStore(std::map<std::string, std::string> entries) : entries_(std::move(entries)) {}

  std::string Get(const std::string& key) override {
    auto found = entries_.find(key);
    return found == entries_.end() ? std::string() : found->second;
  }
  void Set(const std::string& key, const std::string& value) override { entries_[key] = value; }
  std::map<std::string, std::string> Entries() override { return entries_; }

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

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(const std::string& path) : path_(path) {
    CheckIsRegularFileOrMissing();
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(db);  // a handle is returned even when the open fails
    if (opened != SQLITE_OK) Fail("cannot open the store");
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMilliseconds);
    CheckIsDatabase();
    Execute("PRAGMA synchronous = FULL", "cannot set the store's sync mode");
    Execute("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
            "cannot create the table kv");
    get_ = Prepare("SELECT value FROM kv WHERE key = ?1");
    set_ = Prepare(
        "INSERT INTO kv(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    entries_ = Prepare("SELECT key, value FROM kv ORDER BY key");
  }

  std::string Get(const std::string& key) override {
    Bind(get_.get(), 1, key);
    std::string value;
    const int stepped = sqlite3_step(get_.get());
    if (stepped == SQLITE_ROW) value = ColumnText(get_.get(), 0);
    sqlite3_reset(get_.get());
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) Fail("cannot read " + key);
    return value;
  }

  void Set(const std::string& key, const std::string& value) override {
    Execute("BEGIN IMMEDIATE", "cannot start a transaction");
    Bind(set_.get(), 1, key);
    Bind(set_.get(), 2, value);
    const int stepped = sqlite3_step(set_.get());
    sqlite3_reset(set_.get());
    if (stepped != SQLITE_DONE) {
      const std::string reason = sqlite3_errmsg(db_.get());
      sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      throw Error(path_ + ": cannot write " + key + ": " + reason);
    }
    Execute("COMMIT", "cannot commit the write of " + key);
  }

  std::map<std::string, std::string> Entries() override {
    std::map<std::string, std::string> entries;
    int stepped;
    while ((stepped = sqlite3_step(entries_.get())) == SQLITE_ROW) {
      entries[ColumnText(entries_.get(), 0)] = ColumnText(entries_.get(), 1);
    }
    sqlite3_reset(entries_.get());
    if (stepped != SQLITE_DONE) Fail("cannot list the store");
    return entries;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw Error(path_ + ": " + what + ": " + sqlite3_errmsg(db_.get()));
  }

  // SQLite opens whatever the path names: a folder fails with a vague
  // message, and a device such as /dev/null would take the writes and lose
  // them.
  void CheckIsRegularFileOrMissing() const {
    std::error_code error;
    const auto status = std::filesystem::status(path_, error);
    if (status.type() == std::filesystem::file_type::not_found) return;
    if (std::filesystem::is_directory(status)) {
      throw Error(path_ + ": cannot open the store: is a folder");
    }
    if (!error && !std::filesystem::is_regular_file(status)) {
      throw Error(path_ + ": cannot open the store: not a regular file");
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

  void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
    if (sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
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
  std::unique_ptr<sqlite3, DatabaseCloser> db_;  // declared before the statements it outlives
  Statement get_;
  Statement set_;
  Statement entries_;
};

}  // namespace

std::unique_ptr<Store> MakeMemoryStore(std::map<std::string, std::string> entries) {
  return std::make_unique<MemoryStore>(std::move(entries));
}

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
  return std::make_unique<SqliteStore>(path);
}

}  // namespace whatsnew
