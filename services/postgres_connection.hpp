#pragma once

#include <libpq-fe.h>

#include <string>
#include <vector>

#include "postgres_result.hpp"

namespace kb::services {

/// One libpq connection, used by one thread at a time. Values always travel
/// as separate parameters of PQexecParams, never inside the SQL text.
class PostgresConnection {
 public:
  /// Connects to `url` (a libpq connection string or URI).
  /// Throws StorageError when the server cannot be reached.
  explicit PostgresConnection(const std::string& url);
  ~PostgresConnection();
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  /// Runs one statement with text parameters ($1, $2, ...).
  /// Throws StorageError when the statement fails.
  PostgresResult exec(const std::string& sql, const std::vector<std::string>& params = {});

  /// Runs parameterless SQL, which may hold several statements (schema).
  void execScript(const char* sql);

  /// True when the link to the server is lost.
  bool broken() const;

  /// Reconnects after a lost link; a failed attempt leaves it broken.
  void reconnect();

 private:
  PGconn* conn_ = nullptr;
};

}  // namespace kb::services
