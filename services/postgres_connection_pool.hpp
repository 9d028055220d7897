#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "postgres_connection.hpp"

namespace kb::services {

/// A fixed number of PostgreSQL connections shared by the server's threads.
/// A thread borrows one for a whole operation (its transaction included) and
/// waits while all are lent out.
class PostgresConnectionPool {
 public:
  /// A borrowed connection, given back when the lease ends. A connection
  /// whose link broke is reconnected before it is lent again.
  class Lease {
   public:
    Lease(PostgresConnectionPool& pool, std::unique_ptr<PostgresConnection> connection)
        : pool_(&pool), connection_(std::move(connection)) {}
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    PostgresConnection& operator*() { return *connection_; }
    PostgresConnection* operator->() { return connection_.get(); }

   private:
    PostgresConnectionPool* pool_;
    std::unique_ptr<PostgresConnection> connection_;
  };

  /// Opens `size` connections to `url` at once, so a bad address or
  /// credentials fail at start. Throws StorageError.
  PostgresConnectionPool(const std::string& url, std::size_t size);

  /// Borrows a connection, waiting for one to be free.
  Lease acquire();

 private:
  void release(std::unique_ptr<PostgresConnection> connection);

  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<PostgresConnection>> idle_;
};

}  // namespace kb::services
