/*
 * Steers towards the player's feet every frame and ends the hunt by loading a scene on contact.
 * The object it follows and the object that triggers the load are different ones, found by
 * separate names.
 */
#include "enemies/enemymover.hpp"

#include "enemies/ghost_presence.hpp"
#include "enemies/turn_and_advance.hpp"
#include "platform/colliders.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(enemymover);

void enemymover::describe(TypeBuilder<enemymover>& t) {
  t.field("player", &enemymover::player)
      .field("enemySpeed", &enemymover::enemySpeed)
      .field("sceneToGo", &enemymover::sceneToGo);
}

void enemymover::start() {
  addGhostPresence(engine(), gameObject(), kPresenceRange);
  player = ObjectRef(engine().find("PlayerFoot"));
  if (!player)
    Log::warning("enemymover on '" + gameObject().name() + "': no object named \"PlayerFoot\"; the ghost stays where it is");
}

void enemymover::update() {
  // The reference is read anew each frame, so the ghost stops if its target is gone.
  GameObject* target = player.get();
  if (!target) return;
  turnAndAdvance(transform(), target->transform().position(), kTurningRate, enemySpeed, false,
                 static_cast<float>(engine().deltaTime()));
}

void enemymover::onTriggerEnter(Collider& other) {
  // Matched by object name, not by tag, so other colliders entering the trigger have no effect.
  if (other.gameObject().name() == "PlayerSensor") engine().loadScene(sceneToGo);
}

}  // namespace kb
