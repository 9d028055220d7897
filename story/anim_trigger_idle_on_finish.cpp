/*
 * Switches the object's own Animator to idle on contact with a collider tagged as the walk's end,
 * and ignores other colliders.
 */
#include "story/anim_trigger_idle_on_finish.hpp"

#include "platform/colliders.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/animator.hpp"

namespace kb {

KB_COMPONENT(AnimTriggerIdleOnFinish);

void AnimTriggerIdleOnFinish::describe(TypeBuilder<AnimTriggerIdleOnFinish>&) {}

void AnimTriggerIdleOnFinish::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("WalkWpFinish")) return;
  Log::info("Supir angkot nyampe!");
  // Nothing here clears the flag, so a second contact just sets it again.
  if (Animator* animator = gameObject().getComponent<Animator>())
    animator->setBool("IsIdle", true);
  else
    Log::error("AnimTriggerIdleOnFinish on '" + gameObject().name() + "': no Animator to set idle");
}

}  // namespace kb
