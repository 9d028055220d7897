#include "platform/prefs.hpp"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/log.hpp"

namespace kb {

namespace {

// These numbers are written to the type column, so changing them would make existing stores read
// back wrongly.
enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

/// The outcome of opening a file: SQLite's result code and its text, plus whether some rows
/// could not be read (the rows that could are in the cache).
struct OpenResult {
  int code = SQLITE_OK;
  std::string error;
  bool ok() const { return code == SQLITE_OK && error.empty(); }
  bool busy() const { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }
};

bool isDamage(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

}  // namespace

struct PrefStore::Db {
  sqlite3* handle = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  std::string path;
  int busyWaitMs = PrefStore::kDefaultBusyWaitMs;
  std::map<std::string, PrefValue> cache;
  mutable std::set<std::string> warned;
  // Keys whose value in the cache is owed to the file (written in the next transaction);
  // a key absent from the cache is owed as a deletion.
  std::set<std::string> pending;
  bool wipePending = false;
  // The open batch: its depth, and what to restore when it is abandoned.
  int batchDepth = 0;
  std::map<std::string, std::optional<PrefValue>> batchUndo;
  std::set<std::string> pendingBeforeBatch;
  bool wipeBeforeBatch = false;
  bool batchAbandoned = false;
  // The text of the last failed write, and whether a damaged file is being replaced.
  std::string failure;
  bool recovering = false;
  long commits = 0;

  ~Db() { close(); }
  void close() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    upsert = remove = nullptr;
    if (handle) sqlite3_close(handle);
    handle = nullptr;
  }
  bool exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  std::string lastError() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }
  int lastCode() const { return handle ? sqlite3_extended_errcode(handle) : SQLITE_NOMEM; }

  /// Opens `file` (":memory:" for none), sets WAL and full sync, checks the file whole and
  /// loads every readable row into the cache.
  OpenResult open(const std::string& file) {
    OpenResult r;
    auto fail = [&] {
      r.code = lastCode();
      r.error = lastError();
      return r;
    };
    if (sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      return fail();
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, busyWaitMs);
    // journal_mode reads the header first, so a file that is not a database fails here.
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") ||
        !exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID"))
      return fail();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK)
      return fail();
    int rc;
    int badRows = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      // Rows are checked column by column: a damaged page or a table left by another
      // program can hold NULLs or values of the wrong kind.
      const unsigned char* keyText = sqlite3_column_text(stmt, 0);
      const int type = sqlite3_column_type(stmt, 1) == SQLITE_INTEGER ? sqlite3_column_int(stmt, 1) : -1;
      const int valueType = sqlite3_column_type(stmt, 2);
      if (!keyText) {
        ++badRows;
        continue;
      }
      std::string key(reinterpret_cast<const char*>(keyText), static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
      if (type == kInt && valueType == SQLITE_INTEGER) {
        cache[key] = sqlite3_column_int(stmt, 2);
      } else if (type == kFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
        cache[key] = static_cast<float>(sqlite3_column_double(stmt, 2));
      } else if (type == kString && valueType == SQLITE_TEXT) {
        const unsigned char* text = sqlite3_column_text(stmt, 2);
        cache[key] = std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
      } else {
        ++badRows;
      }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return fail();
    // Pages the rows do not touch can be damaged too; quick_check reads every page.
    std::string check;
    sqlite3_exec(
        handle, "PRAGMA quick_check(1)",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0] ? values[0] : "";
          return 0;
        },
        &check, nullptr);
    if (check != "ok") {
      r.code = SQLITE_CORRUPT;
      r.error = check.empty() ? lastError() : check;
      return r;
    }
    if (badRows > 0) {
      r.code = SQLITE_CORRUPT;
      r.error = std::to_string(badRows) + (badRows == 1 ? " unreadable row" : " unreadable rows");
      return r;
    }
    if (sqlite3_prepare_v2(handle,
                           "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(handle, "DELETE FROM prefs WHERE key = ?1", -1, &remove, nullptr) != SQLITE_OK)
      return fail();
    return r;
  }

  /// Opens the file, waiting while another process holds it locked.
  OpenResult openWaiting(const std::string& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyWaitMs);
    for (;;) {
      OpenResult r = open(file);
      if (!r.busy() || std::chrono::steady_clock::now() >= deadline) return r;
      // Some lock waits (WAL recovery, a journal-mode change) return at once instead of
      // calling the busy handler: retry here until the deadline.
      close();
      cache.clear();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  int bindAndStep(const std::string& key) {
    auto it = cache.find(key);
    sqlite3_stmt* s = it == cache.end() ? remove : upsert;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (it != cache.end()) {
      const PrefValue& value = it->second;
      if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(s, 2, kInt);
        sqlite3_bind_int(s, 3, *i);
      } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(s, 2, kFloat);
        sqlite3_bind_double(s, 3, *f);
      } else {
        const auto& text = std::get<std::string>(value);
        sqlite3_bind_int(s, 2, kString);
        sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
    }
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE ? SQLITE_OK : lastCode();
  }

  /// Writes every owed key in one transaction. Returns SQLite's code (SQLITE_OK on success).
  int writePending() {
    if (!handle || !upsert || !remove) {
      failure = "the store is not open";
      return SQLITE_MISUSE;
    }
    if (!exec("BEGIN IMMEDIATE")) {
      failure = lastError();
      return lastCode();
    }
    int rc = SQLITE_OK;
    if (wipePending && !exec("DELETE FROM prefs")) rc = lastCode();
    for (auto it = pending.begin(); rc == SQLITE_OK && it != pending.end(); ++it) rc = bindAndStep(*it);
    if (rc == SQLITE_OK && !exec("COMMIT")) rc = lastCode();
    if (rc != SQLITE_OK) {
      failure = lastError();
      exec("ROLLBACK");
      return rc;
    }
    pending.clear();
    wipePending = false;
    ++commits;
    return SQLITE_OK;
  }
};

namespace {

// Takes the first free number: if prefs.db.unreadable-1 exists, prefs.db moves to
// prefs.db.unreadable-2. Returns an empty string when the rename fails, which the constructor
// takes as a sign to work in memory.
std::string setAside(const std::string& path) {
  for (int n = 1;; ++n) {
    std::string aside = path + ".unreadable-" + std::to_string(n);
    std::error_code ec;
    if (std::filesystem::exists(aside, ec)) continue;
    std::filesystem::rename(path, aside, ec);
    if (ec) return {};
    // The write-ahead log and shared-memory files belong to the old database. They move with it,
    // so that its latest writes stay beside it and the new store does not find a foreign log.
    for (const char* suffix : {"-wal", "-shm"})
      if (std::filesystem::exists(path + suffix, ec)) std::filesystem::rename(path + suffix, aside + suffix, ec);
    return aside;
  }
}

}  // namespace

PrefStore::PrefStore(const std::string& path, int busyWaitMs) : db_(std::make_unique<Db>()) {
  db_->path = path;
  db_->busyWaitMs = busyWaitMs;
  if (path.empty()) {
    OpenResult r = db_->open(":memory:");
    if (!r.ok()) Log::error("Preference store unavailable (" + r.error + ")");
    return;
  }
  OpenResult r = db_->openWaiting(path);
  if (r.ok()) return;
  if (r.busy()) {
    // Only locked: the file is whole and belongs to whoever holds it. Never move it aside.
    db_->close();
    db_->cache.clear();
    db_->path.clear();
    Log::error("Preference store " + path + " is locked by another process (" + r.error +
               "); left it untouched and keeping preferences in memory for this run");
    db_->open(":memory:");
    return;
  }
  startOver("is unreadable (" + r.error + ")");
}

PrefStore::~PrefStore() = default;

void PrefStore::startOver(const std::string& reason) {
  // Whatever could be read (or was written this run) is carried into the new store.
  std::map<std::string, PrefValue> carried = db_->cache;
  db_->close();
  const std::string& path = db_->path;
  std::string aside = path.empty() ? std::string() : setAside(path);
  OpenResult r;
  if (!aside.empty()) {
    setAside_ = aside;
    db_->cache.clear();
    r = db_->open(path);
  }
  if (aside.empty() || !r.ok()) {
    db_->close();
    db_->cache.clear();
    db_->path.clear();
    Log::error("Preference store " + path + " " + reason + " and could not be " +
               (aside.empty() ? "moved aside" : "started again (" + r.error + ")") +
               "; keeping preferences in memory for this run");
    db_->open(":memory:");
  } else {
    Log::error("Preference store " + path + " " + reason + "; kept it as " + aside + " and started a new store" +
               (carried.empty() ? std::string() : " with the " + std::to_string(carried.size()) + " values still readable"));
  }
  db_->cache = std::move(carried);
  db_->pending.clear();
  db_->wipePending = false;
  for (const auto& [key, value] : db_->cache) db_->pending.insert(key);
  if (db_->batchDepth == 0) {
    db_->recovering = true;
    flush();
    db_->recovering = false;
  }
}

bool PrefStore::hasKey(const std::string& key) const { return db_->cache.count(key) != 0; }

std::optional<PrefValue> PrefStore::get(const std::string& key) const {
  auto it = db_->cache.find(key);
  if (it == db_->cache.end()) return std::nullopt;
  return it->second;
}

// insert() reports whether the key was new, so only the first mismatch for a key is logged.
void PrefStore::warnType(const std::string& key, const char* expected) const {
  if (db_->warned.insert(key).second)
    Log::error("Preference '" + key + "' is not " + expected + "; using the default");
}

// The stored type must match exactly, with no conversion: after setInt("volume", 1),
// getFloat("volume", 0.5f) logs the mismatch and returns 0.5. A missing key returns the fallback
// silently.
template <class T>
T PrefStore::getTyped(const std::string& key, T fallback, const char* typeName) const {
  auto it = db_->cache.find(key);
  if (it == db_->cache.end()) return fallback;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  warnType(key, typeName);
  return fallback;
}

int PrefStore::getInt(const std::string& key, int fallback) const { return getTyped<int>(key, fallback, "an integer"); }
float PrefStore::getFloat(const std::string& key, float fallback) const {
  return getTyped<float>(key, fallback, "a float");
}
std::string PrefStore::getString(const std::string& key, const std::string& fallback) const {
  return getTyped<std::string>(key, fallback, "a string");
}

void PrefStore::setInt(const std::string& key, int value) { set(key, value); }
void PrefStore::setFloat(const std::string& key, float value) { set(key, value); }
void PrefStore::setString(const std::string& key, const std::string& value) { set(key, value); }
void PrefStore::set(const std::string& key, const PrefValue& value) { change(key, value); }
void PrefStore::deleteKey(const std::string& key) { change(key, std::nullopt); }

void PrefStore::deleteAll() {
  if (db_->batchDepth > 0)
    for (const auto& [key, value] : db_->cache) db_->batchUndo.try_emplace(key, value);
  db_->cache.clear();
  db_->pending.clear();
  db_->wipePending = true;
  if (db_->batchDepth == 0) flush();
}

void PrefStore::change(const std::string& key, const std::optional<PrefValue>& value) {
  if (db_->batchDepth > 0) db_->batchUndo.try_emplace(key, get(key));
  if (value)
    db_->cache[key] = *value;
  else
    db_->cache.erase(key);
  db_->warned.erase(key);
  db_->pending.insert(key);
  if (db_->batchDepth == 0) flush();
}

void PrefStore::flush() {
  if (db_->pending.empty() && !db_->wipePending) return;
  const int rc = db_->writePending();
  if (rc == SQLITE_OK) return;
  const std::string error = db_->failure;
  if (isDamage(rc) && !db_->path.empty() && !db_->recovering) {
    startOver("is damaged (" + error + ")");
    return;
  }
  // The values stay in memory and owed to the file: the next write carries them.
  Log::error("Preferences could not be written (" + error + "); keeping " + std::to_string(db_->pending.size()) +
             " values in memory and writing them with the next save");
}

PrefStore::Batch PrefStore::beginBatch() {
  if (db_->batchDepth++ == 0) {
    db_->batchUndo.clear();
    db_->pendingBeforeBatch = db_->pending;
    db_->wipeBeforeBatch = db_->wipePending;
  }
  return Batch(this);
}

void PrefStore::endBatch(bool commit) {
  if (!commit) db_->batchAbandoned = true;
  // An abandoned inner batch abandons the whole group: its writes cannot be told apart.
  if (--db_->batchDepth > 0) return;
  const bool keep = !db_->batchAbandoned;
  db_->batchAbandoned = false;
  if (keep) {
    db_->batchUndo.clear();
    flush();
    return;
  }
  for (auto& [key, value] : db_->batchUndo) {
    if (value)
      db_->cache[key] = *value;
    else
      db_->cache.erase(key);
  }
  db_->batchUndo.clear();
  db_->pending = std::move(db_->pendingBeforeBatch);
  db_->wipePending = db_->wipeBeforeBatch;
}

PrefStore::Batch::~Batch() {
  if (store_) store_->endBatch(false);
}

void PrefStore::Batch::commit() {
  if (!store_) return;
  PrefStore* store = store_;
  store_ = nullptr;
  store->endBatch(true);
}

std::map<std::string, PrefValue> PrefStore::all() const { return db_->cache; }

int PrefStore::synchronousLevel() const {
  int level = -1;
  sqlite3_exec(
      db_->handle, "PRAGMA synchronous",
      [](void* out, int, char** values, char**) {
        *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : -1;
        return 0;
      },
      &level, nullptr);
  return level;
}

bool PrefStore::onDisk() const { return !db_->path.empty(); }

long PrefStore::commitCount() const { return db_->commits; }

}  // namespace kb
