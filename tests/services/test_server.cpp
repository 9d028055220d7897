#include "test_server.hpp"

#include <chrono>

#include "test_http.hpp"

namespace kb::services::testing {

InProcessServer::InProcessServer(Storage& storage, ServerOptions options)
    : server_(storage, [&] {
        options.port = 0;
        return options;
      }()) {
  port_ = server_.bind();
  thread_ = std::thread([this] { server_.run(); });
  // Requests made before the accept loop runs simply wait in the backlog,
  // but stop() is only honoured once the loop runs: wait for it.
  for (int i = 0; i < 500 && get(port_, "/ping").status != 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

InProcessServer::~InProcessServer() {
  server_.stop();
  thread_.join();
}

}  // namespace kb::services::testing
