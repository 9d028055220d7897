#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace kb::services {

/// A prepared statement of one SqliteConnection, reset and cleared of its
/// bindings each time it is taken from the connection. Values only ever enter
/// through bind(), never through the SQL text.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  /// Binds text to the 1-based parameter `index`.
  SqliteStatement& bind(int index, std::string_view value);
  /// Binds an integer to the 1-based parameter `index`.
  SqliteStatement& bind(int index, std::int64_t value);
  /// Binds bytes as a BLOB to the 1-based parameter `index`.
  SqliteStatement& bindBlob(int index, std::string_view bytes);
  /// Binds SQL NULL to the 1-based parameter `index`.
  SqliteStatement& bindNull(int index);

  /// Advances to the next row; false when done. Throws StorageError on failure.
  bool step();
  /// Runs a statement that returns no rows.
  void run();

  /// Text of column `index` of the current row ("" for NULL).
  std::string text(int index) const;
  /// Bytes of BLOB column `index` of the current row.
  std::string blob(int index) const;
  /// Integer value of column `index` of the current row.
  std::int64_t integer(int index) const;
  /// True when column `index` of the current row is NULL.
  bool isNull(int index) const;

  /// Clears the previous run; done by SqliteConnection::prepare.
  void reset();

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

/// What one checkpoint found and did, in pages of the write-ahead log.
struct SqliteCheckpoint {
  /// Pages in the log.
  int logPages = 0;
  /// Pages of the log now copied into the database.
  int copiedPages = 0;
  /// Another connection was checkpointing: nothing was done.
  bool busy = false;
};

/// One SQLite connection in WAL mode with full synchronous commits, so that a
/// committed transaction survives a killed process and a power loss. Used by
/// one thread at a time; caches its prepared statements.
class SqliteConnection {
 public:
  /// Opens (creating when missing) the database file at `path`.
  /// Throws StorageError when the file cannot be opened.
  explicit SqliteConnection(const std::string& path);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  /// Runs SQL text with no parameters (schema, pragmas, transaction control).
  void exec(const char* sql);

  /// The cached statement for `sql`, reset and ready for binding.
  SqliteStatement& prepare(const std::string& sql);

  /// Resets every statement prepared since the last call, so none keeps a
  /// read snapshot open after the operation that used it.
  void finishStatements();

  /// Calls `committed` after each commit of this connection with the
  /// number of pages in the write-ahead log, in place of SQLite's automatic
  /// checkpoint, which this connection then no longer runs.
  void onCommit(std::function<void(int)> committed);

  /// Copies what it can of the write-ahead log into the database without
  /// waiting for any lock or holding up readers and the writer (a passive
  /// checkpoint). Throws StorageError on failure other than busy.
  SqliteCheckpoint checkpoint();

  /// The database's page size in bytes.
  std::int64_t pageSize();

 private:
  static int walHook(void* self, sqlite3* db, const char* name, int pages);

  sqlite3* db_ = nullptr;
  std::function<void(int)> committed_;
  std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> statements_;
  std::vector<SqliteStatement*> used_;
};

}  // namespace kb::services
