#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "reply.hpp"
#include "storage.hpp"

namespace kb::services {

/// The presence heartbeat: remembers when each client last reported a
/// tracking id and counts the clients seen within the last five minutes.
/// A client is its network address, the only thing that tells two running
/// games apart in a heartbeat.
class PresenceService {
 public:
  /// Milliseconds since the Unix epoch.
  using Clock = std::function<std::int64_t()>;

  /// How far back a heartbeat still counts as online.
  static constexpr std::int64_t kOnlineWindowMs = 5 * 60 * 1000;

  /// Longest tracking id kept, in bytes (a game's id is a short name); a longer one is
  /// refused like an empty one, so no client can store arbitrary amounts of text.
  static constexpr std::size_t kMaxTrackIdBytes = 128;

  /// The system clock.
  static std::int64_t systemNowMs();

  /// Serves requests from `storage`, which must outlive this service.
  PresenceService(Storage& storage, Clock clock) : storage_(storage), clock_(std::move(clock)) {}

  /// Records a heartbeat for `trackId` from `client`.
  Reply heartbeat(const std::string& trackId, const std::string& client);

  /// Answers how many clients reported `trackId` within the window.
  Reply countOnline(const std::string& trackId);

 private:
  Storage& storage_;
  Clock clock_;
};

}  // namespace kb::services
