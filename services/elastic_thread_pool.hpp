#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kb::services {

/// The HTTP server's task queue. The server hands each accepted connection to
/// one task, which blocks for as long as the client keeps the connection alive,
/// so a fixed pool is starved by idle keep-alive clients. This pool starts a
/// further thread whenever a connection arrives and no thread is idle, up to
/// `maxThreads`; only past that do new connections wait in the queue.
class ElasticThreadPool : public httplib::TaskQueue {
 public:
  /// Starts `minThreads` threads at once; never runs more than `maxThreads`.
  ElasticThreadPool(std::size_t minThreads, std::size_t maxThreads);
  ~ElasticThreadPool() override;

  void enqueue(std::function<void()> task) override;

  /// Runs the tasks still queued, then joins every thread.
  void shutdown() override;

  /// Threads started so far.
  std::size_t threadCount();

 private:
  void work();
  void startThread();

  std::size_t maxThreads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace kb::services
