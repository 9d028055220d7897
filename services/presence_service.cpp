/*
 * Answers heartbeats and online counts by checking the tracking id first (a bad one gets a 400
 * with storage untouched), then calling storage with the injected clock's time, and turns a
 * StorageError into a logged 500.
 */
#include "presence_service.hpp"

#include <chrono>
#include <iostream>

#include "storage_error.hpp"
#include "text_rules.hpp"

namespace kb::services {

namespace {

bool validTrackId(const std::string& trackId) {
  // The size test counts bytes, so 128 pass and 129 fail however few characters they spell.
  return !trackId.empty() && trackId.size() <= PresenceService::kMaxTrackIdBytes && text::isCleanUtf8(trackId);
}

}  // namespace

std::int64_t PresenceService::systemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Reply PresenceService::heartbeat(const std::string& trackId, const std::string& client) {
  if (!validTrackId(trackId)) {
    return Reply{400, "missing or invalid property"};
  }
  try {
    storage_.recordPresence(trackId, client, clock_());
  } catch (const StorageError& error) {
    std::cerr << "kumbaring-services: presence: " << error.what() << '\n';
    return Reply{500, "storage error"};
  }
  return Reply{200, "OK"};
}

Reply PresenceService::countOnline(const std::string& trackId) {
  if (!validTrackId(trackId)) {
    return Reply{400, "missing or invalid property"};
  }
  try {
    // The cutoff is now minus 300000 ms: with the clock at 1000000, storage is given 700000.
    return Reply{200, std::to_string(storage_.countPresence(trackId, clock_() - kOnlineWindowMs))};
  } catch (const StorageError& error) {
    std::cerr << "kumbaring-services: presence: " << error.what() << '\n';
    return Reply{500, "storage error"};
  }
}

}  // namespace kb::services
