/*
 * Multiplies the fixed turn onto the right of the local rotation, which makes it act about the
 * object's own axes; RotationSpeedX = 3 completes a circle in 120 steps.
 */
#include "player/rotating_wheel.hpp"

#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(RotatingWheel);

void RotatingWheel::describe(TypeBuilder<RotatingWheel>& t) {
  t.field("RotationSpeedX", &RotatingWheel::RotationSpeedX)
      .field("RotationSpeedY", &RotatingWheel::RotationSpeedY)
      .field("RotationSpeedZ", &RotatingWheel::RotationSpeedZ);
}

void RotatingWheel::fixedUpdate() {
  Transform& t = transform();
  t.setLocalRotation(t.localRotation() * Transform::fromEuler({RotationSpeedX, RotationSpeedY, RotationSpeedZ}));
}

}  // namespace kb
