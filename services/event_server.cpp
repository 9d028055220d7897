#include "event_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <iostream>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace kb::services {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::uint64_t kListenKey = 0;
constexpr std::uint64_t kWakeKey = 1;
constexpr std::uint64_t kFirstConnectionKey = 2;
// Timers (deadlines, idle and stalled connections) are checked this often.
constexpr milliseconds kSweep{100};
// A closing connection reads and drops what the client still sends for at
// most this long, so that a close never resets the connection before the
// client has read its last answer.
constexpr milliseconds kLinger{2000};
constexpr std::size_t kMaxLingerBytes = 1 << 20;
// Input held while a request is served, and output held before more
// pipelined requests are taken: a client that never reads cannot make the
// server buffer without bound.
constexpr std::size_t kMaxPendingOutput = 256 * 1024;

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

constexpr std::string_view kBusy =
    "HTTP/1.1 503 Service Unavailable\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Content-Length: 20\r\n"
    "Connection: close\r\n"
    "\r\n"
    "too many connections";

std::string closingError(int status) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
         "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
}

HttpResponse internalError(const char* what) {
  if (what != nullptr) {
    std::cerr << "kumbaring-services: unexpected error: " << what << '\n';
  } else {
    std::cerr << "kumbaring-services: unexpected error\n";
  }
  return HttpResponse{500, {{"Content-Type", "text/plain; charset=utf-8"}}, "internal error"};
}

std::string addressText(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &in.sin_addr, text, sizeof(text));
  } else if (address.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof(text));
  }
  return text;
}

std::size_t usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    return static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
  }
  return std::max(std::thread::hardware_concurrency(), 1u);
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Runs the handlers that may block. Tasks queued before stop() still run.
class EventServer::Workers {
 public:
  explicit Workers(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      threads_.emplace_back([this] { work(); });
    }
  }

  ~Workers() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
      thread.join();
    }
  }

  void post(std::function<void()> task) {
    {
      const std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
  }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) {
        return;
      }
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

class EventServer::Loop {
 public:
  explicit Loop(EventServer& server) : server_(server) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epoll_ < 0 || wake_ < 0) {
      throw std::runtime_error("cannot create an event loop: " + std::string(std::strerror(errno)));
    }
    watch(wake_, kWakeKey, EPOLLIN);
    watch(server_.listenFd_, kListenKey, EPOLLIN | EPOLLEXCLUSIVE);
  }

  ~Loop() {
    for (auto& [key, connection] : connections_) {
      if (connection->fd >= 0) {
        ::close(connection->fd);
      }
    }
    // Handed over by another loop after this one had stopped.
    for (const auto& [fd, address] : adopted_) {
      ::close(fd);
    }
    ::close(wake_);
    ::close(epoll_);
  }

  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  void run();

  // From any thread: a connection accepted elsewhere for this loop to serve.
  void adopt(int fd, std::string address) {
    bool first = false;
    {
      const std::lock_guard lock(mailMutex_);
      first = adopted_.empty() && completions_.empty();
      adopted_.emplace_back(fd, std::move(address));
    }
    if (first) {
      wake();
    }
  }

  // From a worker: the rendered answer of a connection's request.
  // Answers that arrive while the loop has not yet taken the earlier ones
  // share their wake-up.
  // `bytes` is the rendered answer, or empty when `response` is still to be
  // rendered (by the loop, so that a storage thread that answers many
  // requests in turn spends no time on it).
  void complete(std::uint64_t key, std::string bytes, HttpResponse response, bool announceClose,
                bool close) {
    bool first = false;
    {
      const std::lock_guard lock(mailMutex_);
      first = adopted_.empty() && completions_.empty();
      completions_.push_back(Completion{key, std::move(bytes), std::move(response), announceClose, close});
    }
    if (first) {
      wake();
    }
  }

  void wake() {
    const std::uint64_t one = 1;
    // A full counter still wakes the loop; nothing else can fail here.
    (void)!::write(wake_, &one, sizeof(one));
  }

 private:
  struct Completion {
    std::uint64_t key;
    std::string bytes;
    HttpResponse response;
    bool announceClose;
    bool close;
  };

  struct Connection {
    Connection(int fd, std::uint64_t key, std::string address, const RequestParser::Limits& limits)
        : fd(fd), key(key), address(std::move(address)), parser(limits) {}
    int fd;
    std::uint64_t key;
    std::string address;
    std::string in;
    std::size_t inStart = 0;
    std::string out;
    std::size_t outSent = 0;
    RequestParser parser;
    // The request being served while busy; its handler may still read it.
    HttpRequest request;
    bool inRequest = false;
    Clock::time_point due{};
    Clock::time_point idleSince{};
    Clock::time_point writeSince{};
    Clock::time_point lingerSince{};
    std::size_t served = 0;
    std::size_t lingered = 0;
    bool busy = false;
    bool waitingToWrite = false;
    bool continueSent = false;
    bool closeAfterWrite = false;
    bool lingering = false;
    bool readable = false;
    bool writable = true;
    bool peerClosed = false;
  };

  void watch(int fd, std::uint64_t key, std::uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = key;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
      throw std::runtime_error("cannot watch a socket: " + std::string(std::strerror(errno)));
    }
  }

  void acceptAll();
  void takeMail();
  void add(int fd, std::string address);
  void service(Connection& c);
  bool readInput(Connection& c);
  void advance(Connection& c);
  void dispatch(Connection& c, HttpRequest request);
  bool flush(Connection& c);
  void finishOrClose(Connection& c);
  void startLinger(Connection& c);
  void close(Connection& c);
  void sweep();
  void stopAccepting();
  int pollIdle(epoll_event* events, int capacity);

  EventServer& server_;
  int epoll_ = -1;
  int wake_ = -1;
  std::uint64_t nextKey_ = kFirstConnectionKey;
  std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections_;
  std::vector<std::uint64_t> closed_;
  // Connections with input left after their turn.
  std::vector<std::uint64_t> again_;
  std::mutex mailMutex_;
  std::vector<std::pair<int, std::string>> adopted_;
  std::vector<Completion> completions_;
  Clock::time_point now_ = Clock::now();
  Clock::time_point lastSweep_ = Clock::now();
  Clock::time_point stopSince_{};
  bool accepting_ = true;
  bool acceptPaused_ = false;
};

void EventServer::Loop::run() {
  constexpr int kEvents = 256;
  epoll_event events[kEvents];
  while (true) {
    const int wait = again_.empty() ? static_cast<int>(kSweep.count()) : 0;
    int ready = epoll_wait(epoll_, events, kEvents, 0);
    if (ready == 0 && wait != 0) {
      ready = pollIdle(events, kEvents);
      if (ready == 0) {
        ready = epoll_wait(epoll_, events, kEvents, wait);
      }
    }
    if (ready < 0 && errno != EINTR) {
      std::cerr << "kumbaring-services: epoll_wait failed: " << std::strerror(errno) << '\n';
      break;
    }
    now_ = Clock::now();
    for (int i = 0; i < ready; ++i) {
      const std::uint64_t key = events[i].data.u64;
      if (key == kListenKey) {
        acceptAll();
        continue;
      }
      if (key == kWakeKey) {
        std::uint64_t count = 0;
        (void)!::read(wake_, &count, sizeof(count));
        takeMail();
        continue;
      }
      const auto found = connections_.find(key);
      if (found == connections_.end()) {
        continue;
      }
      Connection& c = *found->second;
      const std::uint32_t what = events[i].events;
      if (what & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
        c.readable = true;
      }
      if (what & (EPOLLOUT | EPOLLHUP | EPOLLERR)) {
        c.writable = true;
      }
      service(c);
    }
    if (!again_.empty()) {
      std::vector<std::uint64_t> turn;
      turn.swap(again_);
      for (const std::uint64_t key : turn) {
        const auto found = connections_.find(key);
        if (found != connections_.end()) {
          service(*found->second);
        }
      }
    }
    if (server_.stopping_ && accepting_) {
      stopAccepting();
    }
    if (now_ - lastSweep_ >= kSweep || !accepting_) {
      lastSweep_ = now_;
      sweep();
    }
    for (const std::uint64_t key : closed_) {
      connections_.erase(key);
    }
    closed_.clear();
    if (!accepting_ && connections_.empty()) {
      break;
    }
  }
}

// Polls without sleeping for up to options.idlePoll, yielding the core
// between polls to any other thread that is ready (the writer, the other
// loops); returns the events found, 0 when none came.
int EventServer::Loop::pollIdle(epoll_event* events, int capacity) {
  const auto until = Clock::now() + server_.options_.idlePoll;
  while (Clock::now() < until) {
    sched_yield();
    const int ready = epoll_wait(epoll_, events, capacity, 0);
    if (ready != 0) {
      return ready;
    }
  }
  return 0;
}

void EventServer::Loop::stopAccepting() {
  accepting_ = false;
  stopSince_ = now_;
  if (!acceptPaused_) {
    epoll_ctl(epoll_, EPOLL_CTL_DEL, server_.listenFd_, nullptr);
  }
}

void EventServer::Loop::acceptAll() {
  if (!accepting_) {
    return;
  }
  const std::size_t loops = server_.loops_.size();
  for (int i = 0; i < 64; ++i) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    const int fd = accept4(server_.listenFd_, reinterpret_cast<sockaddr*>(&address), &length,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) {
        continue;
      }
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // The connection stays queued and the socket readable: without a
        // pause the loop would spin on it until a descriptor is free.
        epoll_ctl(epoll_, EPOLL_CTL_DEL, server_.listenFd_, nullptr);
        acceptPaused_ = true;
      }
      return;  // EAGAIN: another loop took it, or none left
    }
    std::string text = addressText(address);
    const bool admitted = server_.open_.fetch_add(1) < server_.options_.maxConnections &&
                          server_.slots_.acquire(text);
    if (!admitted) {
      --server_.open_;
      // Best effort: a client that does not read it just sees the close.
      (void)::send(fd, kBusy.data(), kBusy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      ::close(fd);
      continue;
    }
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    Loop& target = *server_.loops_[server_.nextLoop_.fetch_add(1) % loops];
    if (&target == this) {
      add(fd, std::move(text));
    } else {
      target.adopt(fd, std::move(text));
    }
  }
}

void EventServer::Loop::takeMail() {
  std::vector<std::pair<int, std::string>> adopted;
  std::vector<Completion> completions;
  {
    const std::lock_guard lock(mailMutex_);
    adopted.swap(adopted_);
    completions.swap(completions_);
  }
  for (auto& [fd, address] : adopted) {
    add(fd, std::move(address));
  }
  for (Completion& done : completions) {
    const auto found = connections_.find(done.key);
    if (found == connections_.end()) {
      continue;  // closed while its request was served
    }
    Connection& c = *found->second;
    c.busy = false;
    if (c.fd < 0) {
      closed_.push_back(c.key);  // closed while served: its request is free now
      continue;
    }
    if (done.bytes.empty()) {
      c.out += server_.render(c.request, std::move(done.response), done.announceClose);
    } else {
      c.out += done.bytes;
    }
    c.closeAfterWrite = c.closeAfterWrite || done.close;
    service(c);
  }
}

void EventServer::Loop::add(int fd, std::string address) {
  const std::uint64_t key = nextKey_++;
  auto connection = std::make_unique<Connection>(fd, key, std::move(address), server_.options_.limits);
  connection->idleSince = now_;
  epoll_event event{};
  event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
  event.data.u64 = key;
  if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
    server_.slots_.release(connection->address);
    --server_.open_;
    ::close(fd);
    return;
  }
  // Bytes may have come with the connection: the edge may already be past.
  connection->readable = true;
  Connection& c = *connection;
  connections_.emplace(key, std::move(connection));
  service(c);
}

void EventServer::Loop::service(Connection& c) {
  if (c.fd < 0) {
    return;
  }
  if (c.lingering) {
    char drop[4096];
    while (true) {
      const ssize_t got = ::recv(c.fd, drop, sizeof(drop), MSG_DONTWAIT);
      if (got > 0) {
        c.lingered += static_cast<std::size_t>(got);
        if (c.lingered > kMaxLingerBytes) {
          close(c);
          return;
        }
        continue;
      }
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        close(c);
      }
      return;
    }
  }
  // Edge-triggered: what the socket still holds raises no new event, so the
  // connection is served until it waits on the client, on a handler, or has
  // had its turn (then it goes on after the other connections' events).
  for (int turn = 0;; ++turn) {
    const std::size_t held = c.in.size();
    const std::size_t served = c.served;
    if (!readInput(c)) {
      close(c);
      return;
    }
    const bool gotInput = c.in.size() != held;
    advance(c);
    if (!flush(c)) {
      close(c);
      return;
    }
    const bool progress = gotInput || c.served != served;
    const bool more = progress && !c.busy && !c.closeAfterWrite && c.writable && !c.peerClosed &&
                      (c.readable || c.in.size() > c.inStart);
    if (!more) {
      break;
    }
    if (turn == 8) {
      again_.push_back(c.key);
      return;
    }
  }
  finishOrClose(c);
}

// Reads what the socket holds, up to what one pending request may need.
bool EventServer::Loop::readInput(Connection& c) {
  const RequestParser::Limits& limits = server_.options_.limits;
  const std::size_t cap = limits.maxHead + limits.maxBody + 8192;
  while (c.readable && !c.peerClosed && !c.closeAfterWrite && c.in.size() - c.inStart < cap) {
    char buffer[16384];
    const ssize_t got = ::recv(c.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
    if (got > 0) {
      c.in.append(buffer, static_cast<std::size_t>(got));
      // A short read emptied the socket: what comes later raises a new edge,
      // so the recv that would only say EAGAIN is saved.
      if (static_cast<std::size_t>(got) < sizeof(buffer)) {
        c.readable = false;
      }
      continue;
    }
    if (got == 0) {
      c.peerClosed = true;
      break;
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      c.readable = false;
      break;
    }
    return false;
  }
  return true;
}

// Parses and answers the requests buffered, in order, one at a time.
void EventServer::Loop::advance(Connection& c) {
  while (!c.busy && !c.closeAfterWrite && c.out.size() - c.outSent < kMaxPendingOutput) {
    const std::string_view pending = std::string_view(c.in).substr(c.inStart);
    if (pending.empty()) {
      break;
    }
    if (!c.inRequest) {
      c.inRequest = true;
      c.due = now_ + server_.options_.requestDeadline;
    }
    const RequestParser::Outcome outcome = c.parser.parse(pending);
    if (outcome == RequestParser::Outcome::NeedMore) {
      if (c.parser.awaitsContinue() && !c.continueSent) {
        c.continueSent = true;
        c.out += kContinue;
      }
      break;
    }
    if (outcome == RequestParser::Outcome::Malformed) {
      c.out += closingError(c.parser.errorStatus());
      c.closeAfterWrite = true;
      break;
    }
    if (outcome == RequestParser::Outcome::BodyTooLarge) {
      c.out += server_.render(c.parser.request(), server_.options_.bodyTooLarge, true);
      c.closeAfterWrite = true;
      break;
    }
    HttpRequest request = std::move(c.parser.request());
    c.inStart += c.parser.consumed();
    c.parser.reset();
    c.inRequest = false;
    c.continueSent = false;
    request.remoteAddr = c.address;
    dispatch(c, std::move(request));
  }
  if (c.inStart == c.in.size()) {
    c.in.clear();
    c.inStart = 0;
  } else if (c.inStart > 16384) {
    c.in.erase(0, c.inStart);
    c.inStart = 0;
  }
}

void EventServer::Loop::dispatch(Connection& c, HttpRequest request) {
  ++c.served;
  const std::string* connection = request.header("Connection");
  // HTTP/1.0 clients are answered once, as before; the header names the close
  // only when the client asked for it or the connection's count is reached.
  const bool announceClose = (connection != nullptr && *connection == "close") ||
                             c.served >= server_.options_.keepAliveMaxRequests;
  const bool close = announceClose || request.minorVersion == 0 || server_.stopping_;
  c.request = std::move(request);
  Responder responder;
  responder.server_ = &server_;
  responder.loop_ = this;
  responder.key_ = c.key;
  responder.request_ = &c.request;
  responder.announceClose_ = announceClose;
  responder.close_ = close;
  std::optional<HttpResponse> now;
  try {
    now = server_.handler_(c.request, responder);
  } catch (const std::exception& e) {
    now = internalError(e.what());
  } catch (...) {
    now = internalError(nullptr);
  }
  if (!now) {
    c.busy = true;
    return;
  }
  c.out += server_.render(c.request, std::move(*now), announceClose);
  c.closeAfterWrite = close;
}

// Sends what is pending; false on a broken connection.
bool EventServer::Loop::flush(Connection& c) {
  if (!c.waitingToWrite && !c.out.empty()) {
    c.waitingToWrite = true;
    c.writeSince = now_;
  }
  while (c.outSent < c.out.size() && c.writable) {
    const ssize_t sent = ::send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent,
                                MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      c.outSent += static_cast<std::size_t>(sent);
      c.writeSince = now_;
      continue;
    }
    if (sent < 0 && errno == EINTR) {
      continue;
    }
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      c.writable = false;
      break;
    }
    return false;
  }
  if (c.outSent == c.out.size()) {
    c.out.clear();
    c.outSent = 0;
    c.waitingToWrite = false;
  }
  return true;
}

// After a round of work: ends the connection when its last answer is out or
// the client has gone, and notes when it fell idle.
void EventServer::Loop::finishOrClose(Connection& c) {
  if (c.busy || !c.out.empty()) {
    return;
  }
  if (c.closeAfterWrite) {
    startLinger(c);
    return;
  }
  const bool idle = c.in.size() == c.inStart && !c.inRequest;
  if (c.peerClosed) {
    // Nothing more can come: a request cut short is dropped with the connection.
    close(c);
    return;
  }
  if (idle) {
    c.idleSince = now_;
    if (!accepting_) {
      close(c);
    }
  }
}

void EventServer::Loop::startLinger(Connection& c) {
  ::shutdown(c.fd, SHUT_WR);
  c.lingering = true;
  c.lingerSince = now_;
  // The client's slot is free from now on; only the descriptor lingers.
  server_.slots_.release(c.address);
  --server_.open_;
  c.address.clear();
  c.readable = true;
  service(c);
}

void EventServer::Loop::close(Connection& c) {
  if (c.fd < 0) {
    return;
  }
  if (!c.lingering) {
    server_.slots_.release(c.address);
    --server_.open_;
  }
  ::close(c.fd);
  c.fd = -1;
  // A handler may still be reading the request: the entry goes with its answer.
  if (!c.busy) {
    closed_.push_back(c.key);
  }
}

void EventServer::Loop::sweep() {
  const auto& options = server_.options_;
  if (acceptPaused_ && accepting_) {
    epoll_event event{};
    event.events = EPOLLIN | EPOLLEXCLUSIVE;
    event.data.u64 = kListenKey;
    acceptPaused_ = epoll_ctl(epoll_, EPOLL_CTL_ADD, server_.listenFd_, &event) != 0;
  }
  // A stop waits for requests in progress, but not for ever.
  const bool giveUp = !accepting_ && now_ - stopSince_ > options.requestDeadline + options.writeTimeout;
  for (auto& [key, connection] : connections_) {
    Connection& c = *connection;
    if (c.fd < 0) {
      continue;
    }
    if (c.lingering) {
      if (now_ - c.lingerSince >= kLinger || !accepting_) {
        close(c);
      }
      continue;
    }
    if (c.busy) {
      continue;
    }
    if (!c.out.empty()) {
      if (now_ - c.writeSince >= options.writeTimeout || giveUp) {
        close(c);
      }
      continue;
    }
    if (c.inRequest) {
      if (now_ >= c.due || giveUp) {
        // Too slow to arrive: answered if it still can be, and closed.
        c.out += closingError(400);
        c.closeAfterWrite = true;
        service(c);
      }
      continue;
    }
    if (!accepting_ || now_ - c.idleSince >= options.keepAlive) {
      close(c);
    }
  }
}

EventServer::EventServer(EventServerOptions options, Handler handler)
    : options_(std::move(options)), handler_(std::move(handler)),
      keepAliveHeader_("timeout=" +
                       std::to_string(std::chrono::duration_cast<std::chrono::seconds>(options_.keepAlive).count()) +
                       ", max=" + std::to_string(options_.keepAliveMaxRequests)),
      slots_(options_.maxPerAddress) {}

EventServer::~EventServer() {
  if (listenFd_ >= 0) {
    ::close(listenFd_);
  }
}

int EventServer::bind(const std::string& host, int port, int backlog) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    throw std::runtime_error("cannot open a socket: " + std::string(std::strerror(errno)));
  }
  // No SO_REUSEPORT: a second server must not be able to bind the same port
  // and silently share its clients.
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(fd, backlog) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot bind " + host + ":" + std::to_string(port));
  }
  socklen_t length = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  listenFd_ = fd;
  return ntohs(address.sin_port);
}

void EventServer::run() {
  if (listenFd_ < 0) {
    throw std::runtime_error("run() before bind()");
  }
  std::vector<std::thread> threads;
  {
    const std::lock_guard lock(loopsMutex_);
    if (stopping_) {
      return;
    }
    workers_ = std::make_unique<Workers>(std::max<std::size_t>(options_.workers, 1));
    const std::size_t count = options_.loops > 0 ? options_.loops : usableCores();
    for (std::size_t i = 0; i < count; ++i) {
      loops_.push_back(std::make_unique<Loop>(*this));
    }
  }
  for (std::size_t i = 1; i < loops_.size(); ++i) {
    threads.emplace_back([loop = loops_[i].get()] { loop->run(); });
  }
  loops_[0]->run();
  for (std::thread& thread : threads) {
    thread.join();
  }
  // Workers finish what they hold; their answers go to loops that are done.
  workers_.reset();
  const std::lock_guard lock(loopsMutex_);
  loops_.clear();
  ::close(listenFd_);
  listenFd_ = -1;
}

void EventServer::stop() {
  const std::lock_guard lock(loopsMutex_);
  stopping_ = true;
  for (const auto& loop : loops_) {
    loop->wake();
  }
}

void Responder::respond(HttpResponse response) const {
  static_cast<EventServer::Loop*>(loop_)->complete(key_, {}, std::move(response), announceClose_, close_);
}

void Responder::offload(std::function<HttpResponse()> work) const {
  server_->workers_->post([responder = *this, work = std::move(work)] {
    HttpResponse response;
    try {
      response = work();
    } catch (const std::exception& e) {
      response = internalError(e.what());
    } catch (...) {
      response = internalError(nullptr);
    }
    // Rendered here: a worker's time is cheaper than the loop's.
    static_cast<EventServer::Loop*>(responder.loop_)
        ->complete(responder.key_, responder.server_->render(*responder.request_, std::move(response),
                                                              responder.announceClose_),
                   {}, responder.announceClose_, responder.close_);
  });
}

std::string EventServer::render(const HttpRequest& request, HttpResponse response, bool close) const {
  HttpFields& headers = response.headers;
  headers.emplace_back("Content-Length", std::to_string(response.body.size()));
  if (close) {
    headers.emplace_back("Connection", "close");
  } else {
    headers.emplace_back("Keep-Alive", keepAliveHeader_);
  }
  const bool head = request.method == "HEAD";
  if (head) {
    headers.emplace_back("Accept-Ranges", "bytes");
  }
  std::stable_sort(headers.begin(), headers.end(), [](const auto& a, const auto& b) {
    return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
                                        [](char x, char y) { return lowerAscii(x) < lowerAscii(y); });
  });
  std::string out;
  out.reserve(128 + response.body.size());
  out += "HTTP/1.1 ";
  out += std::to_string(response.status);
  out += ' ';
  out += reasonPhrase(response.status);
  out += "\r\n";
  for (const auto& [name, value] : headers) {
    out += name;
    out += ": ";
    out += value;
    out += "\r\n";
  }
  out += "\r\n";
  if (!head) {
    out += response.body;
  }
  return out;
}

}  // namespace kb::services
