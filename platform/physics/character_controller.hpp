#pragma once
#include <glm/glm.hpp>

#include "platform/colliders.hpp"

namespace kb {

/// A walking body: an upright capsule moved only by Move, which slides it along what it
/// hits, climbs steps up to `stepOffset` and walkable slopes up to `slopeLimit`, and never
/// pushes through a solid collider. It is also a collider (it meets triggers, and counts as
/// the physics body of its object and the objects below it), and dynamic bodies bump off it.
/// Gravity is the caller's business: include it in the motion.
class CharacterController : public Collider {
 public:
  static void describe(TypeBuilder<CharacterController>& t);

  Shape shape() const override { return Shape::Capsule; }
  glm::vec3 dimensions() const override { return {radius, height, radius}; }

  /// The capsule, around the object's position plus `center` (world axes).
  float radius = 0.5f;
  /// End to end, along Y.
  float height = 2;
  /// Steepest walkable slope, in degrees.
  float slopeLimit = 45;
  /// Tallest step it climbs without being told to.
  float stepOffset = 0.3f;
  /// Gap kept between the capsule and what it touches.
  float skinWidth = 0.02f;

  /// Which sides touched something during the last Move.
  enum CollisionFlags { kNone = 0, kSides = 1, kAbove = 2, kBelow = 4 };

  /// Moves by `motion` (world units) at once, as far as the world lets it; returns the
  /// collision flags. Does nothing while the controller is disabled or inactive.
  int Move(const glm::vec3& motion);
  /// True when the last Move ended standing on something.
  bool isGrounded() const { return grounded_; }
  /// The velocity of the last Move (its motion over the frame time).
  glm::vec3 velocity() const { return velocity_; }
  int collisionFlags() const { return flags_; }

 private:
  bool grounded_ = false;
  glm::vec3 velocity_{0};
  int flags_ = kNone;
};

}  // namespace kb
