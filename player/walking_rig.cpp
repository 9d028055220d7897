/*
 * Turns stick, key and touch pad input into motion of a CharacterController. update sets the yaw
 * that fixedUpdate reads as its walking direction; fixedUpdate alone keeps the fall speed and the
 * step distance. start fetches the controller, and without one only walking is skipped: update
 * does not use it, so looking around still works.
 */
#include "player/walking_rig.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(WalkingRig);

void WalkingRig::describe(TypeBuilder<WalkingRig>& t) {
  t.field("moveSpeed", &WalkingRig::moveSpeed)
      .field("degreesPerLook", &WalkingRig::degreesPerLook)
      .field("gravity", &WalkingRig::gravity)
      .field("minPitch", &WalkingRig::minPitch)
      .field("maxPitch", &WalkingRig::maxPitch)
      .field("joystick", &WalkingRig::joystick)
      .field("touchPad", &WalkingRig::touchPad)
      .field("cameraPivot", &WalkingRig::cameraPivot);
}

void WalkingRig::start() {
  controller_ = gameObject().getComponent<CharacterController>();
  if (!controller_) Log::error("WalkingRig on " + gameObject().name() + " has no CharacterController: it cannot walk");
}

glm::vec2 WalkingRig::moveInput() const {
  const Input& in = engine().input();
  const glm::vec2 keys(in.smoothedAxis("Horizontal"), in.smoothedAxis("Vertical"));
  glm::vec2 stick(0);
  if (const Joystick* j = joystick.get(); j && j->isActiveAndEnabled())
    stick = glm::vec2(j->value.x * j->horizontalAxisSpeed, j->value.y * j->verticalAxisSpeed);
  // The longer vector wins outright, the two are not added. Cutting it to length 1 keeps diagonals
  // from being faster: keys at (1, 1) become about (0.71, 0.71).
  glm::vec2 v = glm::length(stick) > glm::length(keys) ? stick : keys;
  const float len = glm::length(v);
  return len > 1 ? v / len : v;
}

void WalkingRig::fixedUpdate() {
  if (!controller_ || !controller_->isActiveAndEnabled()) return;
  const float dt = static_cast<float>(engine().deltaTime());
  const glm::vec2 in = moveInput();
  // Walk in the plane, along where the object faces.
  glm::vec3 forward = transform().forward();
  forward.y = 0;
  // Facing straight up or down leaves almost nothing after flattening, and normalizing that would
  // divide by about zero, so world +z stands in.
  forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  const glm::vec3 right(forward.z, 0, -forward.x);
  const glm::vec3 walk = (right * in.x + forward * in.y) * moveSpeed;
  // Counted positive downwards, hence subtracted in the move below. It grows before the move, so a
  // grounded rig is still pushed down a little.
  fallSpeed_ += gravity * dt;
  const glm::vec3 before = transform().position();
  controller_->Move((walk - glm::vec3(0, fallSpeed_, 0)) * dt);
  // Steps are heard for the ground really covered (walking into a wall is silent), and not
  // while falling faster than a step down.
  if (fallSpeed_ < kFallingSpeed) {
    glm::vec3 moved = transform().position() - before;
    moved.y = 0;
    stepDistance_ += glm::length(moved);
    if (stepDistance_ >= kStepLength) {
      // Keeps the excess for the next step: 0.75 m walked leaves 0.05 m.
      stepDistance_ = std::fmod(stepDistance_, kStepLength);
      AudioSource::playOnce(engine(), kFootstepClip, 0.6f);
    }
  }
  if (controller_->isGrounded()) fallSpeed_ = 0;
}

void WalkingRig::update() {
  if (engine().timeScale() == 0) return;  // paused: the view stays put too
  const TouchPad* pad = touchPad.get();
  if (!pad || !pad->isActiveAndEnabled()) return;
  const glm::vec2 look = pad->look() * degreesPerLook;
  if (look == glm::vec2(0)) return;
  Transform& t = transform();
  glm::vec3 euler = t.eulerAngles();
  t.setEulerAngles({0, euler.y + look.x, 0});
  // The stored angle itself is clamped, so dragging past a limit builds up nothing and dragging
  // back acts at once.
  pitch_ = std::clamp(pitch_ - look.y, minPitch, maxPitch);
  if (GameObject* pivot = cameraPivot.get()) pivot->transform().setLocalEulerAngles({pitch_, 0, 0});
}

}  // namespace kb
