#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// A ghost that always homes in on the player's feet ("PlayerFoot") in three dimensions
/// (turn-and-advance, not flattened, turning rate 3) and loads `sceneToGo` when it
/// touches the object named "PlayerSensor". Without a player at start it stays where it
/// is (logged as a warning). Its presence is heard (kGhostPresenceClip), fading to silence
/// `kPresenceRange` metres from the listener.
class enemymover : public Component {
 public:
  static void describe(TypeBuilder<enemymover>& t);

  ObjectRef player;
  float enemySpeed = 1;
  std::string sceneToGo = "Jumpscare";

  static constexpr float kTurningRate = 3;
  static constexpr float kPresenceRange = 20;

 protected:
  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;
};

}  // namespace kb
