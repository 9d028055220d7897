#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "address_slots.hpp"
#include "http_message.hpp"
#include "request_parser.hpp"

namespace kb::services {

/// Settings of an EventServer.
struct EventServerOptions {
  /// Event loops, each on its own thread; 0 gives one per core the process may run on.
  std::size_t loops = 0;
  /// Threads that run the handlers that may block.
  std::size_t workers = 32;
  /// Most connections open at once; the next one is answered 503 and closed.
  std::size_t maxConnections = 1024;
  /// Most connections one client address may hold open at once; past it, 503.
  std::size_t maxPerAddress = 512;
  /// Time a request may take to arrive whole, counted from its first byte.
  std::chrono::milliseconds requestDeadline{5000};
  /// Idle time between requests after which a keep-alive connection is closed.
  std::chrono::milliseconds keepAlive{5000};
  /// Requests served on one connection; the last is answered "Connection: close".
  std::size_t keepAliveMaxRequests = 10000;
  /// Time an answer may wait for the client to take its next byte.
  std::chrono::milliseconds writeTimeout{5000};
  /// Time a loop with nothing to do keeps polling, yielding its core
  /// between polls, before it sleeps until an event wakes it; 0 sleeps at
  /// once. What arrives within it (the next request of a connection just
  /// answered, a write's completion) is taken without the sleep and the
  /// wake-up, which on a virtual machine cost tens of microseconds.
  std::chrono::microseconds idlePoll{50};
  RequestParser::Limits limits;
  /// The answer to a body over limits.maxBody (the connection is then closed).
  HttpResponse bodyTooLarge{413, {}, {}};
};

class EventServer;

/// Answers one request that its handler did not answer at once: exactly one
/// call of respond() or offload(), from any thread. Cheap to copy.
class Responder {
 public:
  /// Sends `response` (rendered by the connection's loop).
  void respond(HttpResponse response) const;
  /// Runs `work` on the server's worker threads and answers with its result
  /// (a 500 if it throws): for handlers that may block.
  void offload(std::function<HttpResponse()> work) const;

 private:
  friend class EventServer;
  EventServer* server_ = nullptr;
  void* loop_ = nullptr;
  std::uint64_t key_ = 0;
  const HttpRequest* request_ = nullptr;
  bool announceClose_ = false;
  bool close_ = false;
};

/// An HTTP/1.1 server on epoll: a few event loops share the accepted
/// connections (handed out in turn), read and parse every request without
/// blocking and answer pipelined requests in order. The handler runs on the
/// loop and must not block: what may wait (storage) it hands to the worker
/// threads or to a background queue through its Responder.
class EventServer {
 public:
  /// The answer now, or nullopt when the request's Responder will answer it.
  /// The request stays valid until then.
  using Handler = std::function<std::optional<HttpResponse>(const HttpRequest&, const Responder&)>;

  EventServer(EventServerOptions options, Handler handler);
  ~EventServer();
  EventServer(const EventServer&) = delete;
  EventServer& operator=(const EventServer&) = delete;

  /// Listens on `host` (an IPv4 address) and returns the port bound (`port`
  /// 0 picks a free one). Throws std::runtime_error when it cannot.
  int bind(const std::string& host, int port, int backlog);

  /// Serves until stop(); call after bind(). Returns once every request in
  /// progress is answered and every connection closed.
  void run();

  /// Stops accepting and makes run() return once the requests in progress
  /// are answered; idle connections are closed at once. Safe from any thread,
  /// also before run() (which then returns at once).
  void stop();

 private:
  class Loop;
  class Workers;
  friend class Loop;
  friend class Responder;

  // The whole answer to `request`: status line, headers and body.
  std::string render(const HttpRequest& request, HttpResponse response, bool close) const;

  EventServerOptions options_;
  Handler handler_;
  std::string keepAliveHeader_;
  int listenFd_ = -1;
  AddressSlots slots_;
  std::atomic<std::size_t> open_{0};
  std::atomic<std::size_t> nextLoop_{0};
  std::atomic<bool> stopping_{false};
  std::mutex loopsMutex_;
  std::vector<std::unique_ptr<Loop>> loops_;
  std::unique_ptr<Workers> workers_;
};

}  // namespace kb::services
