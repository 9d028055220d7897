#pragma once
#include "platform/component.hpp"
#include "enemies/ghost_presence.hpp"
#include "platform/component_ref.hpp"
#include "platform/object_ref.hpp"
#include "platform/ui/animator.hpp"

namespace kb {

/// A ghost that chases the player ("PlayerArmature") on the ground plane: it starts when
/// the player is nearer than `minDistance`, gives up when the player is farther than
/// `maxDistance`, and keeps its state in between. Each frame a test holds, the boolean
/// parameter "isChasing" of the animated model's Animator is set to match. While chasing
/// it runs the flattened turn-and-advance step every frame.
/// Without a player at start the ghost stays where it is (logged as a warning); without
/// an Animator on `animatedCharacter` it chases without animation (also a warning).
///
/// Its presence is heard: on start it loops `kPresenceClip` from an AudioSource added to
/// it, fading with the listener's distance to silence at `kPresenceRange` times
/// `maxDistance`.
class EnemyChasingPlayer : public Component {
 public:
  static void describe(TypeBuilder<EnemyChasingPlayer>& t);

  float MovementSpeed = 3;
  float TurningSpeed = 3;
  float minDistance = 5;
  float maxDistance = 10;
  ObjectRef player;
  ObjectRef animatedCharacter;
  ComponentRef<Animator> animator;
  bool isChasing = false;
  static constexpr const char* kPresenceClip = kGhostPresenceClip;
  static constexpr float kPresenceRange = 2;

 protected:
  void start() override;
  void update() override;
};

}  // namespace kb
