#pragma once
#include "platform/component.hpp"

namespace kb {

/// The button that opens the leaderboard panel of the scene's client.
class LdbButton : public Component {
 public:
  static void describe(TypeBuilder<LdbButton>& t);
  /// Calls ShowLeaderboard() on MoxtelLeaderboard::instance.
  void ShowLdb();
};

}  // namespace kb
