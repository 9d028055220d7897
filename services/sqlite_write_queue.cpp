/*
 * Feeds writes from many threads to one writer thread through a deque of Pending pointers guarded
 * by mutex_. run() queues a Pending from its own stack and sleeps until the writer marks it done,
 * while submit() queues one from the heap and leaves. loop() takes a group off the front, lets
 * commitGroup() execute it without the lock, then hands out the results. Only the writer thread
 * touches the connection here, so mutex_ does not cover it.
 */
#include "sqlite_write_queue.hpp"

#include <algorithm>
#include <vector>

#include "storage_error.hpp"

namespace kb::services {

SqliteWriteQueue::SqliteWriteQueue(std::unique_ptr<SqliteConnection> connection, Between between)
    : connection_(std::move(connection)), between_(std::move(between)), thread_([this] { loop(); }) {}

SqliteWriteQueue::~SqliteWriteQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void SqliteWriteQueue::run(Job job) {
  Pending pending;
  pending.job = std::move(job);
  std::unique_lock lock(mutex_);
  if (stopping_) {
    throw StorageError("sqlite: storage is shutting down");
  }
  queue_.push_back(&pending);
  // The writer sleeps only while the queue is empty, so only the push that ends the emptiness has
  // to wake it.
  if (queue_.size() == 1) {
    wake_.notify_one();
  }
  pending.finished.wait(lock, [&] { return pending.done; });
  if (pending.error) {
    std::rethrow_exception(pending.error);
  }
}

void SqliteWriteQueue::submit(Job job, Done done) {
  auto pending = std::make_unique<Pending>();
  pending->job = std::move(job);
  pending->onDone = std::move(done);
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      queue_.push_back(pending.get());
      if (queue_.size() == 1) {
        wake_.notify_one();
      }
      pending.release();
      return;
    }
  }
  pending->onDone(std::make_exception_ptr(StorageError("sqlite: storage is shutting down")));
}

void SqliteWriteQueue::loop() {
  for (;;) {
    std::deque<Pending*> group;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      // An empty queue here means stopping_ is set. Jobs queued before shutdown are therefore
      // still run before the thread ends.
      if (queue_.empty()) {
        return;
      }
      const std::size_t count = std::min(queue_.size(), kMaxGroup);
      group.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
      queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    }
    commitGroup(group);
    std::vector<std::unique_ptr<Pending>> submitted;
    {
      // Notify under the lock: a waiter can only see `done` and destroy its
      // Pending (which lives on its stack) after the lock is released.
      std::lock_guard lock(mutex_);
      for (Pending* pending : group) {
        if (pending->onDone) {
          submitted.emplace_back(pending);
        } else {
          pending->done = true;
          pending->finished.notify_one();
        }
      }
    }
    // Called without the lock, so a callback can itself call submit() without deadlocking on
    // mutex_.
    for (const auto& pending : submitted) {
      pending->onDone(pending->error);
    }
    if (between_) {
      between_(*connection_);
    }
  }
}

void SqliteWriteQueue::commitGroup(const std::deque<Pending*>& group) {
  SqliteConnection& db = *connection_;
  const auto failAll = [&](std::exception_ptr error) {
    for (Pending* pending : group) {
      // A job that failed by itself keeps its own error.
      if (!pending->error) {
        pending->error = error;
      }
    }
  };
  try {
    db.prepare("BEGIN IMMEDIATE").run();
  } catch (...) {
    failAll(std::current_exception());
    return;
  }
  for (Pending* pending : group) {
    try {
      db.prepare("SAVEPOINT job").run();
      pending->job(db);
      db.finishStatements();
      db.prepare("RELEASE job").run();
    } catch (...) {
      pending->error = std::current_exception();
      try {
        db.finishStatements();
        // ROLLBACK TO undoes the job but leaves the savepoint on SQLite's stack, so RELEASE has to
        // follow it.
        db.prepare("ROLLBACK TO job").run();
        db.prepare("RELEASE job").run();
      } catch (...) {
        // The transaction itself is broken: nothing of this group may be
        // acknowledged.
        failAll(std::current_exception());
        try {
          db.exec("ROLLBACK");
        } catch (...) {
        }
        return;
      }
    }
  }
  try {
    db.prepare("COMMIT").run();
  } catch (...) {
    failAll(std::current_exception());
    try {
      // A failed COMMIT can leave the transaction open, which would make the next BEGIN IMMEDIATE
      // fail. SQLite may also have rolled back already, so an error here is ignored.
      db.exec("ROLLBACK");
    } catch (...) {
    }
  }
  db.finishStatements();
}

}  // namespace kb::services
