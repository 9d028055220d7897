/*
 * Lends connections from one mutex-guarded idle list: acquire sleeps until the list has an entry,
 * and the lease's destructor puts the connection back and wakes one waiter.
 */
#include "postgres_connection_pool.hpp"

#include <algorithm>

namespace kb::services {

PostgresConnectionPool::Lease::~Lease() {
  if (connection_ && connection_->broken()) {
    connection_->reconnect();
  }
  pool_->release(std::move(connection_));
}

PostgresConnectionPool::PostgresConnectionPool(const std::string& url, std::size_t size) {
  idle_.reserve(size);
  // Size 0 still opens one connection, since with none acquire would wait forever; the reserve
  // above is only a capacity hint.
  for (std::size_t i = 0; i < std::max<std::size_t>(size, 1); ++i) {
    idle_.push_back(std::make_unique<PostgresConnection>(url));
  }
}

PostgresConnectionPool::Lease PostgresConnectionPool::acquire() {
  std::unique_lock lock(mutex_);
  available_.wait(lock, [&] { return !idle_.empty(); });
  auto connection = std::move(idle_.back());
  idle_.pop_back();
  return Lease(*this, std::move(connection));
}

void PostgresConnectionPool::release(std::unique_ptr<PostgresConnection> connection) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
  }
  available_.notify_one();
}

}  // namespace kb::services
