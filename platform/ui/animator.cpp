/*
 * Bobs and sways an object around its rest pose while a boolean on an Animator has the wanted
 * value. start records that pose, and update rebuilds position and rotation from it instead of
 * adding to the last result, so the motion does not drift. The Animator is looked up again on each
 * query.
 */
#include <cmath>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/animator.hpp"

namespace kb {

KB_COMPONENT(AnimatorMotion);

void AnimatorMotion::describe(TypeBuilder<AnimatorMotion>& t) {
  t.field("animator", &AnimatorMotion::animator)
      .field("parameter", &AnimatorMotion::parameter)
      .field("whenTrue", &AnimatorMotion::whenTrue)
      .field("bobHeight", &AnimatorMotion::bobHeight)
      .field("swayDegrees", &AnimatorMotion::swayDegrees)
      .field("frequency", &AnimatorMotion::frequency);
}

const Animator* AnimatorMotion::source() const {
  if (const Animator* a = animator.get()) return a;
  return gameObject().getComponent<Animator>();
}

bool AnimatorMotion::playing() const {
  const Animator* a = source();
  return a && a->getBool(parameter) == whenTrue;
}

void AnimatorMotion::start() {
  restPosition_ = transform().localPosition();
  restRotation_ = transform().localRotation();
  if (!source()) Log::error("AnimatorMotion on '" + gameObject().name() + "': no Animator; it stays still");
}

void AnimatorMotion::update() {
  Transform& t = transform();
  if (!playing()) {
    // Writes the rest pose once, when play stops; while it stays stopped, the transform is left
    // alone.
    if (moved_) {
      t.setLocalPosition(restPosition_);
      t.setLocalRotation(restRotation_);
      moved_ = false;
    }
    phase_ = 0;
    return;
  }
  phase_ += engine().deltaTime() * frequency;
  // Keeps the phase in [0, 1), so it stays precise over long play; -0.25 wraps to 0.75.
  phase_ -= std::floor(phase_);
  // Phase 0.25 gives 1 and 0.75 gives -1, so one cycle sways both ways but bobs up twice.
  const float wave = static_cast<float>(std::sin(phase_ * 6.283185307179586));
  // Bobbing goes up from the rest pose and back, like steps.
  t.setLocalPosition(restPosition_ + glm::vec3(0, bobHeight * std::abs(wave), 0));
  t.setLocalRotation(restRotation_ * glm::angleAxis(glm::radians(swayDegrees * wave), glm::vec3(0, 1, 0)));
  moved_ = true;
}

}  // namespace kb
