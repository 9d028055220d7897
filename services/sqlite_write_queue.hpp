#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "sqlite_connection.hpp"

namespace kb::services {

/// Serialises all writes of one SQLite database on one thread and commits
/// them in groups: every job queued while the previous commit was syncing
/// goes into the next transaction, so one disk sync acknowledges many
/// requests. Each job runs inside its own savepoint, so a failing job is
/// undone alone and the others of its group still commit.
class SqliteWriteQueue {
 public:
  /// A write, run on the writer thread inside an open transaction.
  using Job = std::function<void(SqliteConnection&)>;

  /// Most jobs committed by one transaction; bounds the wait of the first.
  static constexpr std::size_t kMaxGroup = 256;

  /// Run on the writer thread after each group's answers, outside any
  /// transaction.
  using Between = std::function<void(SqliteConnection&)>;

  /// Starts the writer thread, which owns `connection` from now on.
  explicit SqliteWriteQueue(std::unique_ptr<SqliteConnection> connection, Between between = {});
  /// Runs the jobs still queued, then stops the writer thread.
  ~SqliteWriteQueue();
  SqliteWriteQueue(const SqliteWriteQueue&) = delete;
  SqliteWriteQueue& operator=(const SqliteWriteQueue&) = delete;

  /// Called on the writer thread once a submitted job is durably committed
  /// (null), or with what it threw or why the commit failed.
  using Done = std::function<void(std::exception_ptr)>;

  /// Runs `job` and returns once its transaction is durably committed.
  /// Rethrows what the job threw, or a StorageError when the commit failed.
  void run(Job job);

  /// Queues `job` and returns at once; `done` follows its commit. `done`
  /// must not block: it holds up the next group's commit.
  void submit(Job job, Done done);

 private:
  struct Pending {
    Job job;
    std::exception_ptr error;
    bool done = false;
    std::condition_variable finished;
    // Set for a submitted job, which the queue owns and deletes after it.
    Done onDone;
  };

  void loop();
  void commitGroup(const std::deque<Pending*>& group);

  std::unique_ptr<SqliteConnection> connection_;
  Between between_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pending*> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kb::services
