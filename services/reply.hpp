#pragma once

#include <string>

namespace kb::services {

/// What a service answers to one request: an HTTP status and a text body.
struct Reply {
  int status = 200;
  std::string body;
};

}  // namespace kb::services
