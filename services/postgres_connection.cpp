/*
 * Wraps libpq calls so that failed connections and statements surface as StorageError with a
 * tagged, trimmed message.
 */
#include "postgres_connection.hpp"

#include "storage_error.hpp"

namespace kb::services {

namespace {

// The server's message only: the connection string, which may hold a
// password, is never part of an error.
std::string tagged(std::string message) {
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
    message.pop_back();
  }
  return "postgres: " + message;
}

// PQconnectdb returns null only when it cannot allocate the connection object, hence the fixed
// text.
std::string errorOf(PGconn* conn) {
  return tagged(conn != nullptr ? PQerrorMessage(conn) : "out of memory");
}

// A null result reads as a fatal error in libpq, so it takes the failure branch and the message
// comes from the connection.
void check(PGconn* conn, PGresult* raw) {
  const ExecStatusType status = PQresultStatus(raw);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    const char* message = raw != nullptr ? PQresultErrorMessage(raw) : nullptr;
    throw StorageError(message != nullptr && *message != '\0' ? tagged(message) : errorOf(conn));
  }
}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
  // A failed attempt still leaves an object to free, and the destructor does not run when a
  // constructor throws. The message is copied first because PQfinish frees its buffer.
  if (PQstatus(conn_) != CONNECTION_OK) {
    const std::string message = errorOf(conn_);
    PQfinish(conn_);
    conn_ = nullptr;
    throw StorageError(message);
  }
  if (PQsetClientEncoding(conn_, "UTF8") != 0) {
    const std::string message = errorOf(conn_);
    PQfinish(conn_);
    conn_ = nullptr;
    throw StorageError(message);
  }
}

PostgresConnection::~PostgresConnection() { PQfinish(conn_); }

PostgresResult PostgresConnection::exec(const std::string& sql,
                                        const std::vector<std::string>& params) {
  // These pointers borrow from params, which outlives the call.
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& param : params) {
    values.push_back(param.c_str());
  }
  PGresult* raw = PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 0);
  // Wrapped before the check, which may throw.
  PostgresResult result(raw);
  check(conn_, raw);
  return result;
}

void PostgresConnection::execScript(const char* sql) {
  PGresult* raw = PQexec(conn_, sql);
  PostgresResult result(raw);
  check(conn_, raw);
}

// Reports the last state libpq noticed; it does not probe the server.
bool PostgresConnection::broken() const { return PQstatus(conn_) != CONNECTION_OK; }

void PostgresConnection::reconnect() { PQreset(conn_); }

}  // namespace kb::services
