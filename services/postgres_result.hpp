#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <string>

namespace kb::services {

/// Owns one libpq result and reads its text-format values.
class PostgresResult {
 public:
  explicit PostgresResult(PGresult* result) : result_(result) {}
  ~PostgresResult() { PQclear(result_); }
  PostgresResult(PostgresResult&& other) noexcept : result_(other.result_) {
    other.result_ = nullptr;
  }
  PostgresResult& operator=(PostgresResult&&) = delete;
  PostgresResult(const PostgresResult&) = delete;
  PostgresResult& operator=(const PostgresResult&) = delete;

  /// Number of rows returned.
  int rows() const { return PQntuples(result_); }
  /// Text of a value ("" for NULL).
  std::string text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<std::size_t>(PQgetlength(result_, row, column)));
  }
  /// A value read as a decimal integer.
  std::int64_t integer(int row, int column) const { return std::stoll(text(row, column)); }
  /// True when a value is NULL.
  bool isNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }

 private:
  PGresult* result_;
};

}  // namespace kb::services
