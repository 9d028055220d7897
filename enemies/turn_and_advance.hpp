#pragma once
#include <glm/glm.hpp>

namespace kb {

class Transform;

/// The steering step of walkers and chasers, run once per physics step or frame:
///   1. D := target - position; `flattened` zeroes D's vertical part (yaw only, no tilt);
///   2. desired := the rotation looking along D with the world's up;
///   3. rotation := spherical interpolation from the current rotation to the desired one
///      by deltaTime x turningRate (clamped to [0, 1]), set before the move;
///   4. position += forward of the new rotation x deltaTime x speed.
/// The move follows the facing, not D, so a walker still facing away moves in an arc.
/// When D gives no direction (the target is at the position, or straight above or below
/// it when flattened) the desired rotation is the current one: the facing is kept and the
/// move goes on along it. No NaN reaches the transform from a zero direction.
void turnAndAdvance(Transform& self, const glm::vec3& target, float turningRate, float speed, bool flattened,
                    float deltaTime);

}  // namespace kb
