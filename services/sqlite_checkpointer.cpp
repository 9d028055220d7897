#include "sqlite_checkpointer.hpp"

#include <iostream>

#include "storage_error.hpp"

namespace kb::services {

namespace {

// A pass copies the log up to where it stood when the pass began; the writer
// appends meanwhile. The checkpointer goes round again while more than this
// many pages came in, so the writer is left with little to copy.
constexpr int kLeftToWriter = 256;
constexpr int kMostPasses = 3;

}  // namespace

SqliteCheckpointer::SqliteCheckpointer(const std::string& path, SqliteLogLimits limits)
    : connection_(std::make_unique<SqliteConnection>(path)), limits_(limits) {
  thread_ = std::thread([this] { loop(); });
}

SqliteCheckpointer::~SqliteCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void SqliteCheckpointer::attach(SqliteConnection& writer) {
  writer.onCommit([this](int pages) { committed(pages); });
}

void SqliteCheckpointer::committed(int pages) {
  logPages_ = pages;
  if (pages < limits_.checkpointPages || requested_) {
    return;
  }
  requested_ = true;
  {
    std::lock_guard lock(mutex_);
    start_ = true;
  }
  wake_.notify_one();
}

void SqliteCheckpointer::betweenTransactions(SqliteConnection& writer) {
  const bool finishing = requested_ && passDone_.load(std::memory_order_acquire);
  if (!finishing && logPages_ < limits_.hardPages) {
    return;
  }
  try {
    // Busy when the checkpointer is still copying: then the next round tries
    // again.
    if (writer.checkpoint().busy) {
      return;
    }
  } catch (const StorageError& error) {
    std::cerr << "kumbaring-services: " << error.what() << '\n';
  }
  if (finishing) {
    passDone_.store(false, std::memory_order_relaxed);
    requested_ = false;
  }
}

void SqliteCheckpointer::loop() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || start_; });
      if (stopping_) {
        return;
      }
      start_ = false;
    }
    try {
      for (int pass = 0; pass < kMostPasses; ++pass) {
        const SqliteCheckpoint done = connection_->checkpoint();
        if (done.busy || done.logPages - done.copiedPages <= kLeftToWriter) {
          break;
        }
      }
    } catch (const StorageError& error) {
      std::cerr << "kumbaring-services: " << error.what() << '\n';
    }
    passDone_.store(true, std::memory_order_release);
  }
}

}  // namespace kb::services
