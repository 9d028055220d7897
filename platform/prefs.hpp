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
/// before it. Writes made inside a batch (see beginBatch) become durable together when the
/// batch commits, in one transaction: a crash leaves all of them or none.
///
/// A file that cannot be read whole (not a database, damaged pages, unreadable rows) is
/// moved aside (FILE.unreadable-N), logged as an error, and a new store is started holding
/// every value that could still be read: old data is never overwritten. A write that finds
/// the file damaged during play does the same with the values in memory. A file merely
/// locked by another process is waited for and never moved aside.
class PrefStore {
 public:
  /// How long an open or a write waits for a store locked by another process.
  static constexpr int kDefaultBusyWaitMs = 5000;

  /// A group of writes committed together. Abandoning it (destroying it without commit)
  /// rolls its writes back, in memory too. Batches nest: only the outermost one commits.
  class [[nodiscard]] Batch {
   public:
    Batch(Batch&& other) noexcept : store_(other.store_) { other.store_ = nullptr; }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    Batch& operator=(Batch&&) = delete;
    ~Batch();
    /// Ends the batch; the outermost commit makes every write of the group durable at once.
    void commit();

   private:
    friend class PrefStore;
    explicit Batch(PrefStore* store) : store_(store) {}
    PrefStore* store_;
  };

  /// Opens (or creates) the store at `path`; an empty path keeps the store in memory.
  explicit PrefStore(const std::string& path = "", int busyWaitMs = kDefaultBusyWaitMs);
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

  /// Starts a batch: the writes until its commit reach the file in one transaction.
  Batch beginBatch();

  /// Every key and value, ordered by key.
  std::map<std::string, PrefValue> all() const;
  /// Where an unreadable file was moved to when this store was opened, if it was (the
  /// latest one when a damaged file was also moved aside during play).
  const std::string& setAsidePath() const { return setAside_; }
  /// The sync level the database reports (SQLite's PRAGMA synchronous: 0 off, 1 normal,
  /// 2 full, 3 extra), read back from the connection.
  int synchronousLevel() const;
  /// Whether writes reach the file (false when the store fell back to memory).
  bool onDisk() const;
  /// Transactions committed since the store was opened (each one a sync of the file).
  long commitCount() const;

 private:
  struct Db;
  template <class T>
  T getTyped(const std::string& key, T fallback, const char* typeName) const;
  void warnType(const std::string& key, const char* expected) const;
  void change(const std::string& key, const std::optional<PrefValue>& value);
  void flush();
  void startOver(const std::string& reason);
  void endBatch(bool commit);

  std::unique_ptr<Db> db_;
  std::string setAside_;
};

}  // namespace kb
