/*
 * Moves the camera part of the remaining way in each physics step, then aims it from its new
 * position. The two references work independently, so a missing one disables only its own half.
 */
#include "player/cam_follows_player.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(CamFollowsPlayer);

void CamFollowsPlayer::describe(TypeBuilder<CamFollowsPlayer>& t) {
  t.field("cameraTarget", &CamFollowsPlayer::cameraTarget)
      .field("sSpeed", &CamFollowsPlayer::sSpeed)
      .field("dist", &CamFollowsPlayer::dist)
      .field("lookTarget", &CamFollowsPlayer::lookTarget);
}

void CamFollowsPlayer::fixedUpdate() {
  GameObject* target = cameraTarget.get();
  GameObject* look = lookTarget.get();
  // One flag covers both references: if both are missing, only cameraTarget is named.
  if ((!target || !look) && !reported_) {
    reported_ = true;
    Log::error("CamFollowsPlayer on '" + gameObject().name() + "': " + (target ? "lookTarget" : "cameraTarget") +
               " is not set");
  }
  Transform& t = transform();
  if (target) {
    const glm::vec3 goal = target->transform().position() + dist;
    // With sSpeed 10, a 0.02 s step gives 0.2; from 0.1 s the clamp holds 1, so the camera cannot
    // overshoot.
    const float k = std::clamp(sSpeed * static_cast<float>(engine().deltaTime()), 0.0f, 1.0f);
    const glm::vec3 current = t.position();
    t.setPosition(current + (goal - current) * k);
  }
  if (look) t.lookAt(look->transform().position());
}

}  // namespace kb
