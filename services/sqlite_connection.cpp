#include "sqlite_connection.hpp"

#include <sqlite3.h>

#include "sqlite_wal_buffer.hpp"
#include "storage_error.hpp"

namespace kb::services {

namespace {

// Long enough to ride out a checkpoint or another process's write; a request
// that still cannot get the lock fails rather than hanging forever.
constexpr int kBusyTimeoutMs = 5000;

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  throw StorageError("sqlite: " + what + ": " +
                     (db != nullptr ? sqlite3_errmsg(db) : "out of memory"));
}

// SQLite's settings for the whole process, made once before it starts: no
// allocation statistics (kept under a global lock taken by every allocation
// and free, a few per cent of the writer's time), and the VFS that writes
// each commit's log pages at once. Returns that VFS's name.
const char* configureSqlite() {
  static const char* const vfs = [] {
    // Refused when SQLite is already running in this process: harmless.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return walBufferVfs();
  }();
  return vfs;
}

}  // namespace

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

SqliteStatement& SqliteStatement::bind(int index, std::string_view value) {
  if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(db_, "bind");
  }
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) {
    fail(db_, "bind");
  }
  return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) {
    fail(db_, "bind");
  }
  return *this;
}

bool SqliteStatement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    return true;
  }
  if (rc == SQLITE_DONE) {
    return false;
  }
  fail(db_, "step");
}

void SqliteStatement::run() {
  while (step()) {
  }
}

SqliteStatement& SqliteStatement::bindBlob(int index, std::string_view bytes) {
  if (sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK) {
    fail(db_, "bind");
  }
  return *this;
}

std::string SqliteStatement::blob(int index) const {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
  if (data == nullptr) {
    return {};
  }
  return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
}

std::string SqliteStatement::text(int index) const {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
  if (data == nullptr) {
    return {};
  }
  return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
}

std::int64_t SqliteStatement::integer(int index) const {
  return sqlite3_column_int64(stmt_, index);
}

bool SqliteStatement::isNull(int index) const {
  return sqlite3_column_type(stmt_, index) == SQLITE_NULL;
}

void SqliteStatement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

SqliteConnection::SqliteConnection(const std::string& path) {
  // NOMUTEX: each connection is used by one thread at a time, so SQLite's
  // per-connection lock would only cost time.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, configureSqlite()) != SQLITE_OK) {
    const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StorageError("sqlite: cannot open database: " + message);
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  try {
    // Every commit writes each page it changed to the WAL and syncs it; a
    // score update changes a few small rows on random pages, so small pages
    // mean less to sync per commit. Only takes effect on a new file.
    exec("PRAGMA page_size=1024");
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

SqliteConnection::~SqliteConnection() {
  statements_.clear();
  sqlite3_close(db_);
}

void SqliteConnection::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error != nullptr ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw StorageError("sqlite: " + message);
  }
}

SqliteStatement& SqliteConnection::prepare(const std::string& sql) {
  auto it = statements_.find(sql);
  if (it == statements_.end()) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
      fail(db_, "prepare");
    }
    it = statements_.emplace(sql, std::make_unique<SqliteStatement>(db_, stmt)).first;
  } else {
    it->second->reset();
  }
  used_.push_back(it->second.get());
  return *it->second;
}

void SqliteConnection::onCommit(std::function<void(int)> committed) {
  committed_ = std::move(committed);
  sqlite3_wal_hook(db_, &SqliteConnection::walHook, this);
}

int SqliteConnection::walHook(void* self, sqlite3*, const char*, int pages) {
  static_cast<SqliteConnection*>(self)->committed_(pages);
  return SQLITE_OK;
}

SqliteCheckpoint SqliteConnection::checkpoint() {
  SqliteCheckpoint result;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                           &result.logPages, &result.copiedPages);
  if (rc == SQLITE_BUSY) {
    result.busy = true;
  } else if (rc != SQLITE_OK) {
    fail(db_, "checkpoint");
  }
  return result;
}

std::int64_t SqliteConnection::pageSize() {
  auto& size = prepare("PRAGMA page_size");
  size.step();
  const std::int64_t bytes = size.integer(0);
  finishStatements();
  return bytes;
}

void SqliteConnection::finishStatements() {
  // Only the statements run since the last call can hold a read or bindings;
  // resetting every cached one would cost each write as much again.
  for (SqliteStatement* statement : used_) {
    statement->reset();
  }
  used_.clear();
}

}  // namespace kb::services
