#pragma once

#include <memory>
#include <thread>

#include "service_server.hpp"

namespace kb::services::testing {

/// A ServiceServer on a free loopback port, served by a background thread
/// for the lifetime of this object.
class InProcessServer {
 public:
  InProcessServer(Storage& storage, ServerOptions options);
  ~InProcessServer();
  InProcessServer(const InProcessServer&) = delete;
  InProcessServer& operator=(const InProcessServer&) = delete;

  /// The port it listens on.
  int port() const { return port_; }

 private:
  ServiceServer server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace kb::services::testing
