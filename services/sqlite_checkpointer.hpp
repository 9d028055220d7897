#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sqlite_connection.hpp"

namespace kb::services {

/// How long the write-ahead log of a SqliteStorage may grow, in pages.
struct SqliteLogLimits {
  /// The checkpointer starts copying the log into the database past this
  /// (16 MiB at 1 KiB pages). Score updates rewrite the same pages again and
  /// again, so a long log holds many versions of each and one pass copies
  /// each page once.
  int checkpointPages = 16000;
  /// Past this the writer copies the log itself before its next commit, so
  /// the log stays bounded when the checkpointer falls behind.
  int hardPages = 64000;
};

/// Copies the write-ahead log of one database back into the database file on
/// a thread and connection of its own, so that the writer's commits do not
/// wait for it. The writer's connection checkpoints nothing by itself (its
/// automatic checkpoint is off); it reports the log's length after each
/// commit and calls betweenTransactions() between its transactions.
///
/// A checkpoint running beside the writer cannot start the log over: SQLite
/// restarts the log at the start of a write transaction only when every page
/// in it has been copied, and the writer keeps appending while the
/// checkpointer copies. So once a pass is done, the writer copies the few
/// pages that came meanwhile itself, and its next transaction writes the log
/// from the start again.
///
/// Every copy syncs the log before and the database after (synchronous=FULL
/// on both connections), so a checkpoint never loses a committed write.
class SqliteCheckpointer {
 public:
  /// Opens a second connection to the database at `path` and starts the
  /// thread. Throws StorageError when the database cannot be opened.
  SqliteCheckpointer(const std::string& path, SqliteLogLimits limits);
  /// Waits for a pass in progress, then stops the thread.
  ~SqliteCheckpointer();
  SqliteCheckpointer(const SqliteCheckpointer&) = delete;
  SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

  /// Makes `writer` report its commits here and turns its own automatic
  /// checkpoint off. `writer` must stay open while this object lives.
  void attach(SqliteConnection& writer);

  /// Called by the writer's thread outside any transaction: finishes a pass
  /// of the checkpointer, or copies the log itself past the hard limit.
  void betweenTransactions(SqliteConnection& writer);

 private:
  // The writer's thread, after each commit: `pages` is the log's length.
  void committed(int pages);
  void loop();

  std::unique_ptr<SqliteConnection> connection_;
  SqliteLogLimits limits_;
  // Touched by the writer's thread only.
  int logPages_ = 0;
  bool requested_ = false;
  // Set by the checkpointer's thread when a pass is done; cleared by the
  // writer once it has copied the rest.
  std::atomic<bool> passDone_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool start_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kb::services
