#pragma once

#include <stdexcept>
#include <string>

namespace kb::services {

/// A storage backend could not carry out a request (database error, lost
/// connection). The request it belonged to changed nothing.
class StorageError : public std::runtime_error {
 public:
  explicit StorageError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace kb::services
