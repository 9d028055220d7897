#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "service_server.hpp"
#include "test_backend.hpp"
#include "test_http.hpp"
#include "test_server.hpp"

namespace kb::services::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Everything the server sends on `fd` until it closes the connection or
// `quiet` passes without a byte; "<open>" is appended in the second case.
std::string readAll(int fd, milliseconds quiet = milliseconds(300)) {
  std::string data;
  char buffer[4096];
  while (true) {
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(quiet.count())) <= 0) {
      return data + "<open>";
    }
    const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
    if (got <= 0) {
      return data;
    }
    data.append(buffer, static_cast<std::size_t>(got));
  }
}

std::string exchange(int port, const std::string& request) {
  const int fd = connectFrom("127.0.0.1", port);
  if (fd < 0) {
    return "<no connection>";
  }
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer = readAll(fd);
  close(fd);
  return answer;
}

std::string form(const std::string& body) {
  return "POST /anonleader/v2.php HTTP/1.1\r\nHost: h\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

class HttpServer : public ::testing::Test {
 protected:
  void SetUp() override {
    storage_ = openStorage(Backend::Sqlite, dir_);
    ASSERT_TRUE(storage_);
    server_ = std::make_unique<InProcessServer>(*storage_, options());
  }
  virtual ServerOptions options() { return ServerOptions{}; }
  int port() const { return server_->port(); }

  TempDir dir_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<InProcessServer> server_;
};

// The answers clients see, byte for byte: the game and other clients parse
// these, so the framing and the headers must not drift.
TEST_F(HttpServer, AnswersKeepTheirBytes) {
  struct Case {
    const char* name;
    std::string request;
    std::string answer;
  };
  const std::string keepAlive = "Keep-Alive: timeout=5, max=10000\r\n";
  const std::string text = "Content-Type: text/plain; charset=utf-8\r\n";
  const std::vector<Case> cases = {
      {"ping", "GET /ping HTTP/1.1\r\nHost: x\r\n\r\n",
       "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n" + text + keepAlive + "\r\npong<open>"},
      {"head", "HEAD /ping HTTP/1.1\r\n\r\n",
       "HTTP/1.1 200 OK\r\nAccept-Ranges: bytes\r\nContent-Length: 4\r\n" + text + keepAlive + "\r\n<open>"},
      {"close asked", "GET /connecttest.txt HTTP/1.1\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 22\r\n" + text + "\r\nMicrosoft Connect Test"},
      {"HTTP/1.0 is answered once", "GET /ping HTTP/1.0\r\n\r\n",
       "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n" + text + keepAlive + "\r\npong"},
      {"no content", "GET /generate_204 HTTP/1.1\r\n\r\n",
       "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n" + keepAlive + "\r\n<open>"},
      {"unknown path", "GET /nothing HTTP/1.1\r\n\r\n",
       "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n" + keepAlive + "\r\n<open>"},
      {"wrong method", "POST /ping HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
       "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n" + keepAlive + "\r\n<open>"},
      {"storage route", "GET /index.php?property=x HTTP/1.1\r\n\r\n",
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n" + text + keepAlive + "\r\nOK<open>"},
      {"score update", form("playerupdate=p&score=1&gamename=g&gamedata=d"),
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n" + text + keepAlive + "\r\nOK<open>"},
      {"refused score update", form("playerupdate=p&score=-1&gamename=g&gamedata=d"),
       "HTTP/1.1 400 Bad Request\r\nContent-Length: 56\r\n" + text + keepAlive +
           "\r\nfield score is not a non-negative 32-bit decimal integer<open>"},
      {"malformed: one answer, then the close", "FOO / HTTP/1.1\r\n\r\nGET /ping HTTP/1.1\r\n\r\n",
       "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"},
      {"body too large, answered before it is sent",
       "POST /anonleader/v2.php HTTP/1.1\r\nContent-Length: 5000\r\n\r\n",
       "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 22\r\n" + text +
           "\r\nrequest body too large"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exchange(port(), c.request), c.answer) << c.name;
  }
}

// Requests sent together are answered in order, whether answered on the
// loop, by a worker or by the write queue, which finish in any order.
TEST_F(HttpServer, PipelinedRequestsAreAnsweredInOrder) {
  const std::vector<std::pair<std::string, std::string>> requests = {
      {form("playerupdate=p1&score=5&gamename=g&gamedata=d"), "OK"},
      {"GET /ping HTTP/1.1\r\n\r\n", "pong"},
      {"GET /index.php?property=t HTTP/1.1\r\n\r\n", "OK"},
      {"GET /admin/online?property=t HTTP/1.1\r\n\r\n", "1"},
      {form("playerid=p1&newnickname=Budi&gamename=g&gamedata=d"), "Budi"},
      {"GET /connecttest.txt HTTP/1.1\r\n\r\n", "Microsoft Connect Test"},
      {form("playerid=p1&loadplayers=g"), ",Budi,5,p1@"},
  };
  std::string all;
  std::string expected;
  for (int round = 0; round < 20; ++round) {
    for (const auto& [request, body] : requests) {
      all += request;
      expected += body + "|";
    }
  }
  const int fd = connectFrom("127.0.0.1", port());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(send(fd, all.data(), all.size(), MSG_NOSIGNAL), static_cast<ssize_t>(all.size()));
  std::string bodies;
  std::string data = readAll(fd, milliseconds(1000));
  close(fd);
  // Bodies, by each answer's Content-Length.
  for (std::size_t at = data.find("HTTP/1.1 "); at != std::string::npos; at = data.find("HTTP/1.1 ", at)) {
    const std::size_t headEnd = data.find("\r\n\r\n", at);
    ASSERT_NE(headEnd, std::string::npos);
    const std::size_t length = data.find("Content-Length: ", at);
    const std::size_t size = std::stoul(data.substr(length + 16));
    bodies += data.substr(headEnd + 4, size) + "|";
    at = headEnd + 4 + size;
  }
  EXPECT_EQ(bodies, expected);
}

// More pipelined requests than a connection reads at once: the rest is
// still in the socket and must be read without a further event.
TEST_F(HttpServer, AFloodOfPipelinedRequestsIsAnsweredWhole) {
  constexpr int kRequests = 6000;
  std::string all;
  for (int i = 0; i < kRequests; ++i) {
    all += "GET /ping HTTP/1.1\r\n\r\n";
  }
  const int fd = connectFrom("127.0.0.1", port());
  ASSERT_GE(fd, 0);
  std::thread writer([&] { send(fd, all.data(), all.size(), MSG_NOSIGNAL); });
  const std::string data = readAll(fd, milliseconds(1000));
  writer.join();
  close(fd);
  int answers = 0;
  for (std::size_t at = data.find("\r\n\r\npong"); at != std::string::npos; at = data.find("\r\n\r\npong", at + 1)) {
    ++answers;
  }
  EXPECT_EQ(answers, kRequests);
}

// A client that hangs up with its request unanswered, or in the middle of
// one, costs the server nothing: it goes on serving others.
TEST_F(HttpServer, ClientsThatLeaveEarlyAreForgotten) {
  const std::vector<std::string> partings = {
      form("playerupdate=p&score=1&gamename=g&gamedata=d"),
      "GET /index.php?property=x HTTP/1.1\r\n\r\n",
      "POST /anonleader/v2.php HTTP/1.1\r\nContent-Length: 100\r\n\r\nplayer",
      "GET /pi",
  };
  for (int round = 0; round < 20; ++round) {
    for (const std::string& request : partings) {
      const int fd = connectFrom("127.0.0.1", port());
      ASSERT_GE(fd, 0);
      send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      if (round % 2 == 0) {
        shutdown(fd, SHUT_WR);
      }
      close(fd);
    }
  }
  EXPECT_EQ(get(port(), "/ping").body, "pong");
  EXPECT_EQ(postLeaderboard(port(), "playerupdate=p&score=2&gamename=g&gamedata=d").body, "OK");
}

// A loop polls a little before it sleeps: once the clients are quiet it must
// still go to sleep, not keep the cores busy polling.
TEST_F(HttpServer, AQuietServerSleeps) {
  const int fd = connectFrom("127.0.0.1", port());
  ASSERT_GE(fd, 0);
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(sendRequest(fd, "GET /ping HTTP/1.1\r\n\r\n").body, "pong");
  }
  const auto cpu = [] {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  };
  const auto before = cpu();
  std::this_thread::sleep_for(milliseconds(400));
  const auto used = cpu() - before;
  close(fd);
  // A loop that never slept would use the whole 400 ms of a core.
  EXPECT_LT(used, milliseconds(100)) << std::chrono::duration_cast<milliseconds>(used).count() << " ms";
}

// A stop closes idle connections at once and lets a request that is on its
// way arrive and be answered; run() then returns.
TEST(HttpServerStop, ARequestOnItsWayIsAnsweredAndIdleConnectionsClose) {
  TempDir dir;
  auto storage = openStorage(Backend::Sqlite, dir);
  ASSERT_TRUE(storage);
  ServerOptions options;
  options.port = 0;
  {
    // Stopped before it runs: run() returns at once.
    ServiceServer early(*storage, options);
    early.bind();
    early.stop();
    early.run();
  }
  ServiceServer server(*storage, options);
  const int port = server.bind();
  std::thread runner([&] { server.run(); });
  for (int i = 0; i < 500 && get(port, "/ping").status != 200; ++i) {
    std::this_thread::sleep_for(milliseconds(2));
  }
  const int idle = connectFrom("127.0.0.1", port);
  ASSERT_GE(idle, 0);
  ASSERT_EQ(sendRequest(idle, "GET /ping HTTP/1.1\r\n\r\n").body, "pong");
  const std::string request = form("playerupdate=p&score=3&gamename=g&gamedata=d");
  const std::size_t half = request.size() - 10;
  const int busy = connectFrom("127.0.0.1", port);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(send(busy, request.data(), half, MSG_NOSIGNAL), static_cast<ssize_t>(half));
  std::this_thread::sleep_for(milliseconds(100));

  server.stop();
  const auto stopped = Clock::now();
  EXPECT_EQ(readAll(idle, milliseconds(2000)), "") << "the idle connection is closed";
  EXPECT_LT(Clock::now() - stopped, milliseconds(1500));
  ASSERT_EQ(send(busy, request.data() + half, request.size() - half, MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size() - half));
  const std::string answer = readAll(busy, milliseconds(2000));
  EXPECT_EQ(answer.substr(0, 15), "HTTP/1.1 200 OK");
  EXPECT_EQ(answer.substr(answer.size() - 4), "\r\nOK") << "answered, then closed";
  runner.join();
  close(idle);
  close(busy);
  EXPECT_LT(connectFrom("127.0.0.1", port), 0) << "no longer listening";
}

class FullHttpServer : public HttpServer {
 protected:
  ServerOptions options() override {
    ServerOptions options;
    options.maxThreads = 16;
    return options;
  }
};

// Past the connection ceiling a client is told so at once, and the room a
// closed connection leaves is given to the next.
TEST_F(FullHttpServer, ConnectionsPastTheCeilingAreAnswered503) {
  std::vector<int> open;
  for (int i = 0; i < 16; ++i) {
    // From several addresses, so that the per-address cap plays no part.
    const int fd = connectFrom("127.0.0." + std::to_string(2 + i % 4), port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(sendRequest(fd, "GET /ping HTTP/1.1\r\n\r\n").body, "pong") << i;
    open.push_back(fd);
  }
  const int refused = connectFrom("127.0.0.9", port());
  ASSERT_GE(refused, 0);
  EXPECT_EQ(readAll(refused),
            "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
            "Content-Length: 20\r\nConnection: close\r\n\r\ntoo many connections");
  close(refused);
  close(open.back());
  open.pop_back();
  HttpAnswer again;
  for (int attempt = 0; attempt < 40 && again.body != "pong"; ++attempt) {
    again = get(port(), "/ping");
    if (again.body != "pong") {
      std::this_thread::sleep_for(milliseconds(25));
    }
  }
  EXPECT_EQ(again.body, "pong");
  for (const int fd : open) {
    close(fd);
  }
}

}  // namespace
}  // namespace kb::services::testing
