#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace kb::services {

/// Limits on what one client can hold of the server.
struct ConnectionLimits {
  /// Time a request may take to arrive whole (request line, headers and body),
  /// counted from its first byte. Each byte does not restart it, so a client
  /// dripping a request holds its thread no longer than this.
  std::chrono::milliseconds requestDeadline{5000};
  /// Connections one client address may hold open at once; the next one is
  /// answered 503 and closed.
  std::size_t maxPerAddress = 512;
};

/// Open connections per client address, shared by the server's threads.
class AddressSlots {
 public:
  explicit AddressSlots(std::size_t maxPerAddress) : max_(maxPerAddress) {}
  /// Call before any slot is taken.
  void setMax(std::size_t maxPerAddress) { max_ = maxPerAddress; }
  /// Takes a slot for `address`; false (nothing taken) when it holds all of them.
  bool acquire(const std::string& address);
  void release(const std::string& address);

 private:
  std::size_t max_;
  std::mutex mutex_;
  std::map<std::string, std::size_t> open_;
};

/// An httplib server whose connections are read through our own stream and
/// keep-alive loop, so that the per-address cap holds from the accept on and
/// a request's whole-arrival deadline bounds every read the library makes.
/// The library's read and write timeouts still bound each single wait.
class GuardedServer : public httplib::Server {
 public:
  GuardedServer() : slots_(limits_.maxPerAddress) {}
  /// Call before the server starts.
  void setLimits(const ConnectionLimits& limits);

 private:
  // Called by the library's accept loop for each accepted connection.
  bool process_and_close_socket(socket_t sock) override;
  bool serve(socket_t sock);

  ConnectionLimits limits_;
  AddressSlots slots_;
};

}  // namespace kb::services
