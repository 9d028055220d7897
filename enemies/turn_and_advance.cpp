/*
 * Turns a transform part of the way towards a target, then moves it along its new facing.
 */
#include "enemies/turn_and_advance.hpp"

#include "platform/math/orientation.hpp"
#include "platform/transform.hpp"

namespace kb {

void turnAndAdvance(Transform& self, const glm::vec3& target, float turningRate, float speed, bool flattened,
                    float deltaTime) {
  const glm::vec3 position = self.position();
  glm::vec3 direction = target - position;
  if (flattened) direction.y = 0;
  const glm::quat current = self.rotation();
  const glm::quat desired = lookRotationOr(direction, current);
  // A frame of 0.02 s at rate 3 covers 0.06 of the remaining turn, so turning slows as the facing
  // lines up.
  const glm::quat turned = slerpClamped(current, desired, deltaTime * turningRate);
  self.setRotation(turned);
  self.setPosition(position + (turned * glm::vec3(0, 0, 1)) * (deltaTime * speed));
}

}  // namespace kb
