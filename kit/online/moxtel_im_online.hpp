#pragma once
#include <string>

#include "platform/component.hpp"

namespace kb {

/// The presence heartbeat: a GET to the presence service when its object starts and then
/// one every `tInterval` seconds while it lives. Each cycle waits first and then sends,
/// without waiting for the previous answer, so a slow answer never shifts the schedule.
/// Answers and failures are only logged. An empty `trackid` sends nothing.
class MoxtelImOnline : public Component {
 public:
  static void describe(TypeBuilder<MoxtelImOnline>& t);

  float tInterval = 300;
  std::string trackid;

  /// Waits tInterval (read when the wait begins), sends one heartbeat, starts the next cycle.
  Routine StartTheLoop();
  /// Sends one GET to `uri` and logs its outcome.
  Routine GetRequest(std::string uri);

  /// Settings key of the presence service's base address ("http://host:port").
  static constexpr const char* kPresenceBaseUrlKey = "presenceBaseUrl";

 protected:
  void start() override;

 private:
  /// Starts the next round of the loop as a routine of its own.
  void startNextRound();
  std::string uri_;
};

}  // namespace kb
