#pragma once

#include <string>
#include <utility>

namespace kb::services {

/// What a service answers to one request: an HTTP status and a body, plain text unless
/// `contentType` says otherwise; a redirect names its target in `location`.
struct Reply {
  Reply() = default;
  Reply(int status, std::string body, std::string contentType = {})
      : status(status), body(std::move(body)), contentType(std::move(contentType)) {}

  int status = 200;
  std::string body;
  std::string contentType;
  std::string location;
};

}  // namespace kb::services
