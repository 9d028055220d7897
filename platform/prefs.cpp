/*
 * Stores typed preferences in an SQLite table and answers reads from an in-memory copy of it.
 * Opening loads every row into the cache, and after that reads do not touch the database. Writes
 * and deletes go to SQLite first and change the cache only when that succeeds, so the two stay in
 * step. The constructor falls back in stages: the given file, then a new file after moving the old
 * one aside, then a database in memory.
 */
#include "platform/prefs.hpp"

#include <sqlite3.h>

#include <filesystem>
#include <set>

#include "platform/log.hpp"

namespace kb {

// Owns the connection, the two prepared statements that are reused for each write and delete, and
// the cache that serves the reads.
struct PrefStore::Db {
  sqlite3* handle = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  std::map<std::string, PrefValue> cache;
  // Keys whose wrong type has already been logged. A successful set() takes the key out, so a
  // later mismatch is logged again.
  mutable std::set<std::string> warned;

  // Statements are finalized before the connection closes, because sqlite3_close refuses to close
  // while any are left. Finalizing a null statement does nothing.
  ~Db() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (handle) sqlite3_close(handle);
  }
  bool exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  std::string lastError() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }
};

namespace {

// These numbers are written to the type column, so changing them would make existing stores read
// back wrongly.
enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

/// Opens the file, sets WAL and full sync, checks it is a database and loads every row.
/// Returns an error text, empty on success.
std::string openInto(const std::string& path, sqlite3*& handle, std::map<std::string, PrefValue>& cache) {
  // SQLite's special name for a private database that vanishes when its connection closes.
  const std::string target = path.empty() ? ":memory:" : path;
  if (sqlite3_open_v2(target.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return handle ? sqlite3_errmsg(handle) : "cannot open";
  auto exec = [&](const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  // If another connection holds a lock, SQLite retries for up to 2000 ms before a statement fails
  // as busy.
  sqlite3_busy_timeout(handle, 2000);
  // journal_mode reads the header first, so a file that is not a database fails here.
  if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") ||
      !exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID"))
    return sqlite3_errmsg(handle);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK)
    return sqlite3_errmsg(handle);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    switch (sqlite3_column_int(stmt, 1)) {
      case kInt: cache[key] = sqlite3_column_int(stmt, 2); break;
      // A float widened to a double and narrowed again gives back the same number, so finite
      // values survive storage unchanged.
      case kFloat: cache[key] = static_cast<float>(sqlite3_column_double(stmt, 2)); break;
      // Also takes in any type number not listed above, reading it as text. A NULL value becomes
      // an empty string, since std::string cannot be built from a null pointer.
      default: {
        const unsigned char* text = sqlite3_column_text(stmt, 2);
        cache[key] = std::string(text ? reinterpret_cast<const char*>(text) : "");
      }
    }
  }
  sqlite3_finalize(stmt);
  // The loop also ends on a read error, and only SQLITE_DONE proves that every row was seen.
  if (rc != SQLITE_DONE) return sqlite3_errmsg(handle);
  return {};
}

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

PrefStore::PrefStore(const std::string& path) : db_(std::make_unique<Db>()) {
  std::string error = openInto(path, db_->handle, db_->cache);
  if (!error.empty() && !path.empty()) {
    // The connection is closed before the file is renamed, and rows loaded before the failure are
    // dropped so that they do not mix with the new store.
    sqlite3_close(db_->handle);
    db_->handle = nullptr;
    db_->cache.clear();
    setAside_ = setAside(path);
    if (setAside_.empty()) {
      Log::error("Preference store " + path + " is unreadable (" + error + ") and could not be moved aside; "
                 "keeping preferences in memory for this run");
      error = openInto("", db_->handle, db_->cache);
    } else {
      Log::error("Preference store " + path + " is unreadable (" + error + "); kept it as " + setAside_ +
                 " and started a new store");
      error = openInto(path, db_->handle, db_->cache);
    }
  }
  // Reached with an error only if the attempts above failed too, for instance when a new file
  // cannot be created in that place either.
  if (!error.empty()) {
    Log::error("Preference store unavailable (" + error + "); keeping preferences in memory for this run");
    sqlite3_close(db_->handle);
    db_->handle = nullptr;
    openInto("", db_->handle, db_->cache);
  }
  // Prepared last, because the statements belong to whichever connection was finally kept.
  sqlite3_prepare_v2(db_->handle,
                     "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                     -1, &db_->upsert, nullptr);
  sqlite3_prepare_v2(db_->handle, "DELETE FROM prefs WHERE key = ?1", -1, &db_->remove, nullptr);
}

PrefStore::~PrefStore() = default;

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

// Replaces value and type together, so a key can change from integer to string. On failure the
// cache keeps the old value, and readers go on seeing what was last stored.
void PrefStore::set(const std::string& key, const PrefValue& value) {
  sqlite3_stmt* s = db_->upsert;
  // SQLite rejects new bindings on a statement that has been stepped and not reset.
  sqlite3_reset(s);
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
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
  if (sqlite3_step(s) != SQLITE_DONE) {
    Log::error("Preference '" + key + "' could not be written: " + db_->lastError());
    sqlite3_reset(s);
    return;
  }
  sqlite3_reset(s);
  db_->cache[key] = value;
  db_->warned.erase(key);
}

// Deleting an absent key succeeds, as a DELETE that matches no rows still ends in SQLITE_DONE.
void PrefStore::deleteKey(const std::string& key) {
  sqlite3_stmt* s = db_->remove;
  sqlite3_reset(s);
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(s) != SQLITE_DONE) {
    Log::error("Preference '" + key + "' could not be deleted: " + db_->lastError());
    sqlite3_reset(s);
    return;
  }
  sqlite3_reset(s);
  db_->cache.erase(key);
}

void PrefStore::deleteAll() {
  if (!db_->exec("DELETE FROM prefs")) {
    Log::error("Preferences could not be deleted: " + db_->lastError());
    return;
  }
  db_->cache.clear();
}

std::map<std::string, PrefValue> PrefStore::all() const { return db_->cache; }

}  // namespace kb
