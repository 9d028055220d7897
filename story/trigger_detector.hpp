#pragma once
#include "platform/component.hpp"

namespace kb {

/// Loads "Jumpscare" when its object touches a killer (tag "PlayerKiller") and the scene
/// named by a scene jumper (tag "SceneJumper") when it touches one. Unlike the scene jumps
/// of SceneJumperDetector, nothing is recorded in the game state.
class TriggerDetector : public Component {
 public:
  static void describe(TypeBuilder<TriggerDetector>& t);

 protected:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace kb
