#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace kb {

/// A stored preference value: integer, float or string.
using PrefValue = std::variant<int, float, std::string>;

/// The preference store on the device: integer, float and string values by key.
///
/// Kept in an embedded SQLite database in WAL mode with full sync: every write is durable
/// when the call returns, and a crash or a power cut never loses or tears a value written
/// before it. A file that is not a readable database is moved aside (FILE.unreadable-N),
/// logged as an error, and a new store is started: old data is never overwritten.
class PrefStore {
 public:
  /// Opens (or creates) the store at `path`; an empty path keeps the store in memory.
  explicit PrefStore(const std::string& path = "");
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  bool hasKey(const std::string& key) const;
  /// The value under `key`, or `fallback` when absent or of another type. A value of the
  /// wrong type is logged once per key, so a damaged store cannot flood the log.
  int getInt(const std::string& key, int fallback = 0) const;
  float getFloat(const std::string& key, float fallback = 0) const;
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  std::optional<PrefValue> get(const std::string& key) const;

  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  void setString(const std::string& key, const std::string& value);
  void set(const std::string& key, const PrefValue& value);
  void deleteKey(const std::string& key);
  void deleteAll();

  /// Every key and value, ordered by key.
  std::map<std::string, PrefValue> all() const;
  /// Where an unreadable file was moved to when this store was opened, if it was.
  const std::string& setAsidePath() const { return setAside_; }

 private:
  struct Db;
  template <class T>
  T getTyped(const std::string& key, T fallback, const char* typeName) const;
  void warnType(const std::string& key, const char* expected) const;

  std::unique_ptr<Db> db_;
  std::string setAside_;
};

}  // namespace kb
