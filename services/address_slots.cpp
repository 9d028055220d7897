/*
 * Counts connections per address under one mutex, keeping a map entry only while its count is
 * above zero.
 */
#include "address_slots.hpp"

namespace kb::services {

bool AddressSlots::acquire(const std::string& address) {
  const std::lock_guard lock(mutex_);
  std::size_t& open = open_[address];
  if (open >= max_) {
    // Reached only when max_ is 0: drops the entry operator[] has just inserted.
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

}  // namespace kb::services
