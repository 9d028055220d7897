#pragma once
#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// A ghost that waits `WaitTime` seconds after it starts, then looks once for the player's
/// feet ("PlayerFoot"). Once found, every frame the game runs (`isrunning` of the game
/// state) and the player is nearer than `MinDistanceToPlayer`, it homes in on them in
/// three dimensions (turn-and-advance, not flattened, rate `OrSpeed`, speed `Speed`).
/// Without a game state it holds still, as while an alert pauses the game.
/// Its presence is heard from the start (kGhostPresenceClip), fading to silence at
/// `kPresenceRange` times `MinDistanceToPlayer` from the listener.
class MoxtelEnemyMover : public Component {
 public:
  static void describe(TypeBuilder<MoxtelEnemyMover>& t);

  float Speed = 1;
  float OrSpeed = 2;
  float WaitTime = 2;
  float MinDistanceToPlayer = 10;
  bool PlayerExists = false;
  ObjectRef Player;
  static constexpr float kPresenceRange = 2;

 protected:
  void start() override;
  void update() override;

 private:
  Routine WaitForPlayer();
};

}  // namespace kb
