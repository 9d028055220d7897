#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kb {

/// The rotation whose forward (+Z) points along `forward` and whose up is as close to `up`
/// as possible (Transform::lookRotation), or `fallback` when `forward` gives no direction:
/// zero, shorter than 1e-6, or not finite. The result is never NaN for finite `fallback`.
glm::quat lookRotationOr(const glm::vec3& forward, const glm::quat& fallback, const glm::vec3& up = {0, 1, 0});

/// Spherical interpolation from `from` to `to` along the shorter arc, normalised. `t` is
/// clamped to [0, 1]: 0 (or NaN) gives `from`, 1 or more gives `to`.
glm::quat slerpClamped(const glm::quat& from, const glm::quat& to, float t);

}  // namespace kb
