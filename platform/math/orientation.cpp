#include "platform/math/orientation.hpp"

#include <cmath>

#include "platform/transform.hpp"

namespace kb {

glm::quat lookRotationOr(const glm::vec3& forward, const glm::quat& fallback, const glm::vec3& up) {
  const float lengthSquared = glm::dot(forward, forward);
  // The negated test also rejects NaN; infinities give an infinite or NaN square.
  if (!(lengthSquared >= 1e-12f) || !std::isfinite(lengthSquared)) return fallback;
  return Transform::lookRotation(forward, up);
}

glm::quat slerpClamped(const glm::quat& from, const glm::quat& to, float t) {
  if (!(t > 0)) return from;
  if (t >= 1) return to;
  return glm::normalize(glm::slerp(from, to, t));
}

}  // namespace kb
