#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <iostream>

#include "test_backend.hpp"
#include "test_http.hpp"
#include "test_server.hpp"

namespace kb::services::testing {
namespace {

// A thread pool of the library's default size (one thread per core) is held
// by the first idle keep-alive clients, and a new client then waits for a
// keep-alive timeout (seconds). The server must still answer it at once.
TEST(KeepAlive, NewClientIsAnsweredWhileHundredsOfIdleConnectionsStayOpen) {
  constexpr int kIdleAfterRequest = 300;
  constexpr int kSilent = 50;
  TempDir dir;
  auto storage = openStorage(Backend::Sqlite, dir);
  ASSERT_TRUE(storage);
  InProcessServer server(*storage, ServerOptions{});

  std::vector<int> idle;
  for (int i = 0; i < kIdleAfterRequest; ++i) {
    const int fd = connectFrom("127.0.0.1", server.port());
    ASSERT_GE(fd, 0);
    idle.push_back(fd);
    ASSERT_EQ(sendRequest(fd, "GET /ping HTTP/1.1\r\nHost: x\r\n\r\n").body, "pong")
        << "connection " << i;
  }
  for (int i = 0; i < kSilent; ++i) {
    const int fd = connectFrom("127.0.0.1", server.port());
    ASSERT_GE(fd, 0);
    idle.push_back(fd);
  }

  const auto started = std::chrono::steady_clock::now();
  const HttpAnswer answer = get(server.port(), "/ping");
  const auto elapsed =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
  EXPECT_EQ(answer.body, "pong");
  std::cout << "[ measured ] new client answered in " << elapsed.count() << " ms with "
            << kIdleAfterRequest + kSilent << " idle connections open\n";
  // Starved, it would wait for a keep-alive timeout (5 s); the bound leaves room for a
  // loaded machine and a sanitizer build.
  EXPECT_LT(elapsed.count(), 2000.0);

  // The idle connections were kept, not dropped to make room. (The last one
  // is asked: the first may have outlived the keep-alive time on a slow machine.)
  EXPECT_EQ(sendRequest(idle[kIdleAfterRequest - 1], "GET /ping HTTP/1.1\r\nHost: x\r\n\r\n").body,
            "pong");
  for (const int fd : idle) {
    close(fd);
  }
}

}  // namespace
}  // namespace kb::services::testing
