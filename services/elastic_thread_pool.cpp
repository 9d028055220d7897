/*
 * Runs queued tasks on worker threads, adding one when more tasks wait than threads are idle. One
 * mutex guards the queue, thread list, idle count and stop flag; a worker gives it up while
 * waiting or running a task.
 */
#include "elastic_thread_pool.hpp"

#include <algorithm>
#include <iostream>
#include <system_error>

namespace kb::services {

ElasticThreadPool::ElasticThreadPool(std::size_t minThreads, std::size_t maxThreads)
    : maxThreads_(std::max<std::size_t>(maxThreads, 1)) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < std::min(minThreads, maxThreads_); ++i) {
    startThread();
  }
}

ElasticThreadPool::~ElasticThreadPool() { shutdown(); }

void ElasticThreadPool::startThread() {
  try {
    threads_.emplace_back([this] { work(); });
  } catch (const std::system_error& error) {
    // Out of threads: the task waits for a busy thread to come free.
    std::cerr << "kumbaring-services: cannot start a worker thread: " << error.what() << '\n';
  }
}

void ElasticThreadPool::enqueue(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // Compares with the queue length because a woken worker still counts as idle until it regains
    // the lock: with one idle thread, a second queued task gives 2 > 1 and starts another.
    if (!stopping_ && tasks_.size() > idle_ && threads_.size() < maxThreads_) {
      startThread();
    }
  }
  wake_.notify_one();
}

void ElasticThreadPool::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Joining happens outside the lock, which workers need to finish. A repeated call finds an
    // empty list.
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (auto& thread : threads) {
    thread.join();
  }
}

std::size_t ElasticThreadPool::threadCount() {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

void ElasticThreadPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
    --idle_;
    // An empty queue here means stopping, so queued tasks are finished first.
    if (tasks_.empty()) {
      return;
    }
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
}

}  // namespace kb::services
