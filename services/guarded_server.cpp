#include "guarded_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kb::services {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Waits at most `timeout` for `events` on `sock`; false on a timeout or an error.
bool waitFor(socket_t sock, short events, milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  while (true) {
    const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
    pollfd entry{sock, events, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready > 0) {
      return true;
    }
    if (ready == 0 || errno != EINTR) {
      return false;
    }
  }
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

int portOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return 0;
}

void endpoint(socket_t sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  const int result = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                          : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  if (result != 0) {
    ip.clear();
    port = 0;
    return;
  }
  ip = addressText(address);
  port = portOf(address);
}

milliseconds toMs(time_t seconds, time_t microseconds) {
  return milliseconds(seconds * 1000 + microseconds / 1000);
}

// A socket stream that gives each request a deadline from its first byte.
// A request ends when its answer starts (an interim "100 Continue" does not
// count); the next read begins the next request.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(socket_t sock, milliseconds deadline, milliseconds readTimeout,
                 milliseconds writeTimeout)
      : sock_(sock), deadline_(deadline), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

  bool is_readable() const override { return begin_ < end_ || waitReadable(); }

  bool is_writable() const override { return waitFor(sock_, POLLOUT, writeTimeout_); }

  ssize_t read(char* ptr, size_t size) override {
    if (begin_ == end_) {
      // Most reads find their bytes already there: try before waiting.
      ssize_t got = receive();
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!waitReadable()) {
          broken_ = true;
          return -1;
        }
        got = receive();
      }
      if (got <= 0) {
        broken_ = got < 0;
        return got;
      }
      begin_ = 0;
      end_ = static_cast<size_t>(got);
    }
    // Reads come in one byte at a time while headers are parsed, and a
    // dripping client may have sent its bytes in time for each poll: the
    // deadline is checked on every read, not only on waits.
    if (!startRequest()) {
      broken_ = true;
      return -1;
    }
    const size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_ + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    static constexpr char kContinue[] = "HTTP/1.1 100 ";
    const bool interim = size >= sizeof(kContinue) - 1 &&
                         std::memcmp(ptr, kContinue, sizeof(kContinue) - 1) == 0;
    if (!interim) {
      inRequest_ = false;
    }
    ssize_t sent = transmit(ptr, size);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!is_writable()) {
        return -1;
      }
      sent = transmit(ptr, size);
    }
    return sent;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    endpoint(sock_, true, ip, port);
  }

  void get_local_ip_and_port(std::string& ip, int& port) const override {
    endpoint(sock_, false, ip, port);
  }

  socket_t socket() const override { return sock_; }

  /// True once a read failed (a request overran its deadline, a wait timed
  /// out, an error): what follows on the connection cannot be parsed, so it
  /// must close.
  bool broken() const { return broken_; }

  /// True when bytes of a next request are already buffered.
  bool buffered() const { return begin_ < end_; }

 private:
  // Arms the deadline at a request's first byte; false once it has passed.
  bool startRequest() {
    if (!inRequest_) {
      inRequest_ = true;
      due_ = Clock::now() + deadline_;
    } else if (Clock::now() >= due_) {
      return false;
    }
    return true;
  }

  ssize_t receive() {
    ssize_t got = 0;
    do {
      got = ::recv(sock_, buffer_, sizeof(buffer_), MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    return got;
  }

  ssize_t transmit(const char* ptr, size_t size) {
    ssize_t sent = 0;
    do {
      sent = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    return sent;
  }

  // Waits for input at most the read timeout, and never past the deadline.
  bool waitReadable() const {
    milliseconds wait = readTimeout_;
    if (inRequest_) {
      const auto left = std::chrono::ceil<milliseconds>(due_ - Clock::now());
      if (left.count() <= 0) {
        return false;
      }
      wait = std::min(wait, left);
    }
    return waitFor(sock_, POLLIN, wait);
  }

  socket_t sock_;
  milliseconds deadline_;
  milliseconds readTimeout_;
  milliseconds writeTimeout_;
  bool inRequest_ = false;
  bool broken_ = false;
  Clock::time_point due_{};
  char buffer_[4096];
  size_t begin_ = 0;
  size_t end_ = 0;
};

void refuseBusy(socket_t sock) {
  static constexpr char kAnswer[] =
      "HTTP/1.1 503 Service Unavailable\r\n"
      "Content-Type: text/plain; charset=utf-8\r\n"
      "Content-Length: 20\r\n"
      "Connection: close\r\n"
      "\r\n"
      "too many connections";
  // Best effort: a client that does not read it just sees the close.
  (void)::send(sock, kAnswer, sizeof(kAnswer) - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

bool AddressSlots::acquire(const std::string& address) {
  const std::lock_guard lock(mutex_);
  std::size_t& open = open_[address];
  if (open >= max_) {
    if (open == 0) {
      open_.erase(address);
    }
    return false;
  }
  ++open;
  return true;
}

void AddressSlots::release(const std::string& address) {
  const std::lock_guard lock(mutex_);
  const auto it = open_.find(address);
  if (it != open_.end() && --it->second == 0) {
    open_.erase(it);
  }
}

void GuardedServer::setLimits(const ConnectionLimits& limits) {
  limits_ = limits;
  slots_.setMax(limits.maxPerAddress);
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  const bool served = serve(sock);
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

bool GuardedServer::serve(socket_t sock) {
  std::string address;
  int port = 0;
  endpoint(sock, true, address, port);
  if (!slots_.acquire(address)) {
    refuseBusy(sock);
    return false;
  }
  struct Slot {
    AddressSlots& slots;
    const std::string& address;
    ~Slot() { slots.release(address); }
  } slot{slots_, address};

  DeadlineStream stream(sock, limits_.requestDeadline, toMs(read_timeout_sec_, read_timeout_usec_),
                        toMs(write_timeout_sec_, write_timeout_usec_));
  const milliseconds keepAlive(keep_alive_timeout_sec_ * 1000);
  // Short slices, so an idle connection notices the server stopping.
  constexpr milliseconds kSlice{100};
  bool served = false;
  for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
    bool ready = stream.buffered();
    for (auto waited = milliseconds(0); !ready && waited < keepAlive; waited += kSlice) {
      if (svr_sock_ == INVALID_SOCKET) {
        return served;
      }
      ready = waitFor(sock, POLLIN, std::min(kSlice, keepAlive - waited));
    }
    if (!ready || svr_sock_ == INVALID_SOCKET) {
      break;
    }
    bool closed = false;
    served = process_request(stream, left == 1, closed, nullptr);
    // The library answers a request cut off mid-headers with 400 and would
    // go on reading the rest as the next request: a failed read (an expired
    // deadline among them) always ends the connection.
    if (!served || closed || stream.broken()) {
      break;
    }
  }
  return served;
}

}  // namespace kb::services
