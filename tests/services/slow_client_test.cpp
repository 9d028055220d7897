#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "test_backend.hpp"
#include "test_http.hpp"
#include "test_server.hpp"

namespace kb::services::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// True once the server has closed `fd` (end of file or reset), waiting at
// most `wait`; whatever it sent first (a 400 or 503 answer) is read past.
bool closedByServer(int fd, milliseconds wait) {
  const auto until = Clock::now() + wait;
  char buffer[512];
  while (Clock::now() < until) {
    pollfd pfd{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
    if (poll(&pfd, 1, static_cast<int>(std::max<long long>(left.count(), 1))) <= 0) {
      continue;
    }
    if (recv(fd, buffer, sizeof(buffer), 0) <= 0) {
      return true;
    }
  }
  return false;
}

constexpr const char* kPing = "GET /ping HTTP/1.1\r\nHost: x\r\n\r\n";

// One address holding connections that never finish their request must not
// take every thread: past its cap they are refused, and other clients (and
// the same address, once it lets go) are answered at once.
TEST(SlowClients, NewClientIsAnsweredWhileOneAddressHoldsUnfinishedRequests) {
  constexpr std::size_t kCap = 8;
  constexpr int kSlow = 48;  // more than the server's 32 threads
  TempDir dir;
  auto storage = openStorage(Backend::Sqlite, dir);
  ASSERT_TRUE(storage);
  ServerOptions options;
  options.maxThreads = 32;
  options.maxConnectionsPerAddress = kCap;
  // Long enough that only the cap can keep the threads free here.
  options.requestDeadline = std::chrono::seconds(30);
  InProcessServer server(*storage, options);

  std::vector<int> slow;
  for (int i = 0; i < kSlow; ++i) {
    const int fd = connectFrom("127.0.0.2", server.port());
    ASSERT_GE(fd, 0);
    ASSERT_GT(send(fd, "GET /ping HTTP/1.1\r\n", 20, MSG_NOSIGNAL), 0);
    slow.push_back(fd);
  }

  const auto started = Clock::now();
  const HttpAnswer answer = get(server.port(), "/ping");
  const double elapsed = msSince(started);
  EXPECT_EQ(answer.body, "pong");
  std::cout << "[ measured ] new client answered in " << elapsed << " ms with " << kSlow
            << " unfinished requests open\n";
  EXPECT_LT(elapsed, 2000.0);

  int refused = 0;
  for (const int fd : slow) {
    refused += closedByServer(fd, milliseconds(50)) ? 1 : 0;
  }
  EXPECT_EQ(refused, kSlow - static_cast<int>(kCap));

  for (const int fd : slow) {
    close(fd);
  }
  // The slots are given back when the connections close.
  HttpAnswer again;
  for (int attempt = 0; attempt < 40 && again.body != "pong"; ++attempt) {
    const int fd = connectFrom("127.0.0.2", server.port());
    ASSERT_GE(fd, 0);
    again = sendRequest(fd, kPing);
    close(fd);
    if (again.body != "pong") {
      std::this_thread::sleep_for(milliseconds(50));
    }
  }
  EXPECT_EQ(again.body, "pong");
}

// A client sending a byte every 50 ms passes any per-read timeout; the
// deadline counts from the request's first byte and closes it.
TEST(SlowClients, DrippingRequestIsClosedAtTheDeadline) {
  struct Case {
    const char* name;
    std::string sentAtOnce;
    std::string dripped;
  };
  const std::string body(200, 'x');
  const std::vector<Case> cases = {
      {"headers", "", "GET /ping HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(200, 'y')},
      {"body",
       "POST /anonleader/v2.php HTTP/1.1\r\nHost: x\r\nContent-Length: 200\r\n"
       "Content-Type: application/x-www-form-urlencoded\r\n\r\n",
       body},
  };
  TempDir dir;
  auto storage = openStorage(Backend::Sqlite, dir);
  ASSERT_TRUE(storage);
  ServerOptions options;
  options.requestDeadline = milliseconds(1000);
  InProcessServer server(*storage, options);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int fd = connectFrom("127.0.0.1", server.port());
    ASSERT_GE(fd, 0);
    const auto started = Clock::now();
    if (!c.sentAtOnce.empty()) {
      ASSERT_GT(send(fd, c.sentAtOnce.data(), c.sentAtOnce.size(), MSG_NOSIGNAL), 0);
    }
    bool closed = false;
    for (std::size_t i = 0; i < c.dripped.size() && !closed; ++i) {
      closed = send(fd, &c.dripped[i], 1, MSG_NOSIGNAL) != 1 || closedByServer(fd, milliseconds(50));
    }
    const double elapsed = msSince(started);
    std::cout << "[ measured ] dripped " << c.name << " closed after " << elapsed << " ms\n";
    EXPECT_TRUE(closed) << "still open after " << elapsed << " ms";
    EXPECT_GE(elapsed, 900.0);
    EXPECT_LT(elapsed, 3000.0);
    close(fd);
  }
  EXPECT_EQ(get(server.port(), "/ping").body, "pong");
}

// The deadline is per request: a keep-alive connection lives on past it, and
// a request sent in pieces within it is answered.
TEST(SlowClients, KeepAliveConnectionOutlivesTheDeadline) {
  TempDir dir;
  auto storage = openStorage(Backend::Sqlite, dir);
  ASSERT_TRUE(storage);
  ServerOptions options;
  options.requestDeadline = milliseconds(500);
  InProcessServer server(*storage, options);

  const int fd = connectFrom("127.0.0.1", server.port());
  ASSERT_GE(fd, 0);
  const auto started = Clock::now();
  int answered = 0;
  while (msSince(started) < 1500.0) {
    ASSERT_EQ(sendRequest(fd, kPing).body, "pong") << "request " << answered;
    ++answered;
    std::this_thread::sleep_for(milliseconds(150));
  }
  const std::string ping = kPing;
  for (const std::size_t cut : {std::size_t{5}, std::size_t{20}}) {
    ASSERT_EQ(send(fd, ping.data(), cut, MSG_NOSIGNAL), static_cast<ssize_t>(cut));
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_EQ(sendRequest(fd, ping.substr(cut)).body, "pong") << "cut at " << cut;
  }
  close(fd);
  EXPECT_GE(answered, 5);
}

}  // namespace
}  // namespace kb::services::testing
