/*
 * Turns the distance to the player into a chase state with two thresholds, then steers by that
 * state. Start looks up the player and the Animator once; update uses those references each frame
 * and does without the Animator when it is missing.
 */
#include "enemies/enemy_chasing_player.hpp"

#include "enemies/ghost_presence.hpp"
#include "enemies/turn_and_advance.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(EnemyChasingPlayer);

void EnemyChasingPlayer::describe(TypeBuilder<EnemyChasingPlayer>& t) {
  t.field("MovementSpeed", &EnemyChasingPlayer::MovementSpeed)
      .field("TurningSpeed", &EnemyChasingPlayer::TurningSpeed)
      .field("minDistance", &EnemyChasingPlayer::minDistance)
      .field("maxDistance", &EnemyChasingPlayer::maxDistance)
      .field("player", &EnemyChasingPlayer::player)
      .field("animatedCharacter", &EnemyChasingPlayer::animatedCharacter)
      .field("animator", &EnemyChasingPlayer::animator)
      .field("isChasing", &EnemyChasingPlayer::isChasing);
}

void EnemyChasingPlayer::start() {
  // Start overwrites the chase flag, the player and the animator, so values the scene gives these
  // fields do not last.
  isChasing = false;
  addGhostPresence(engine(), gameObject(), kPresenceRange * maxDistance);
  player = ObjectRef(engine().find("PlayerArmature"));
  GameObject* model = animatedCharacter.get();
  animator = ComponentRef<Animator>(model ? model->getComponent<Animator>() : nullptr);
  if (!player)
    Log::warning("EnemyChasingPlayer on '" + gameObject().name() +
                 "': no object named \"PlayerArmature\"; the ghost stays where it is");
  if (!animator)
    Log::warning("EnemyChasingPlayer on '" + gameObject().name() + "': no Animator on its animated character");
}

void EnemyChasingPlayer::update() {
  GameObject* target = player.get();
  if (!target) return;
  const glm::vec3 playerPosition = target->transform().position();
  // Measured in three dimensions although the step is flattened, so height counts: a player 3 away
  // and 4 up is at 5.
  const float d = glm::distance(transform().position(), playerPosition);
  // With 5 and 10, a ghost that began at 4 still chases at 8, while an idle one at 8 stays idle.
  // The gap stops it from flickering between states at a single limit.
  if (d < minDistance) {
    isChasing = true;
    if (Animator* a = animator.get()) a->setBool("isChasing", true);
  }
  if (d > maxDistance) {
    isChasing = false;
    if (Animator* a = animator.get()) a->setBool("isChasing", false);
  }
  if (isChasing)
    turnAndAdvance(transform(), playerPosition, TurningSpeed, MovementSpeed, true,
                   static_cast<float>(engine().deltaTime()));
}

}  // namespace kb
