/*
 * Homes in on the player only while several conditions hold together: the delayed lookup
 * succeeded, the game state is running and the player is in range. There is no chase memory, so
 * the ghost stops in the first frame in which one of them fails.
 */
#include "enemies/moxtel_enemy_mover.hpp"

#include "core/game_manager.hpp"
#include "enemies/ghost_presence.hpp"
#include "enemies/turn_and_advance.hpp"
#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(MoxtelEnemyMover);

void MoxtelEnemyMover::describe(TypeBuilder<MoxtelEnemyMover>& t) {
  t.field("Speed", &MoxtelEnemyMover::Speed)
      .field("OrSpeed", &MoxtelEnemyMover::OrSpeed)
      .field("WaitTime", &MoxtelEnemyMover::WaitTime)
      .field("MinDistanceToPlayer", &MoxtelEnemyMover::MinDistanceToPlayer)
      .field("PlayerExists", &MoxtelEnemyMover::PlayerExists)
      .field("Player", &MoxtelEnemyMover::Player);
}

void MoxtelEnemyMover::start() {
  PlayerExists = false;
  // With the defaults the sound reaches 2 x 10 = 20 units, so the ghost is heard before it moves.
  addGhostPresence(engine(), gameObject(), kPresenceRange * MinDistanceToPlayer);
  startRoutine(WaitForPlayer());
}

Routine MoxtelEnemyMover::WaitForPlayer() {
  co_await WaitSeconds{WaitTime};
  // There is no second lookup: if the object is not there after the wait, PlayerExists stays false
  // and update does nothing.
  if (GameObject* foot = engine().find("PlayerFoot")) {
    Player = ObjectRef(foot);
    PlayerExists = true;
  }
}

void MoxtelEnemyMover::update() {
  if (!PlayerExists || !GameManager::instance || !GameManager::instance->isrunning) return;
  GameObject* target = Player.get();
  if (!target) return;
  const glm::vec3 playerPosition = target->transform().position();
  if (glm::distance(playerPosition, transform().position()) < MinDistanceToPlayer)
    turnAndAdvance(transform(), playerPosition, OrSpeed, Speed, false, static_cast<float>(engine().deltaTime()));
}

}  // namespace kb
