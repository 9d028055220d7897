#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kb::services {

/// Open connections per client address, shared by the server's event loops.
class AddressSlots {
 public:
  explicit AddressSlots(std::size_t maxPerAddress) : max_(maxPerAddress) {}
  /// Takes a slot for `address`; false (nothing taken) when it holds all of them.
  bool acquire(const std::string& address);
  void release(const std::string& address);

 private:
  std::size_t max_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::size_t> open_;
};

}  // namespace kb::services
