#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.hpp"
#include "platform/type_registry.hpp"

namespace kb {

namespace physics {
struct BodyEntry;
}

/// Marks a component that makes its object a physics body for trigger contacts
/// (a rigid body; a CharacterController counts as one too, see Collider::attachedBody).
class PhysicsBody : public Component {};

/// A rigid body. Its shape is the compound of the enabled, non-trigger colliders on its
/// object and below it (down to an object with a body of its own), fixed to the body where
/// they were when the set last changed. Dynamic bodies are moved by the physics step, which
/// writes their pose back to the transform; kinematic ones follow their transform.
///
/// Every field may change at run time (switching `isKinematic` is how a carried object is
/// frozen); the physics step applies the change before it simulates. Moving the transform
/// of a dynamic body teleports it and keeps its velocity.
class Rigidbody : public PhysicsBody {
 public:
  static void describe(TypeBuilder<Rigidbody>& t);
  /// Moved by its transform rather than by forces; others bump off it.
  bool isKinematic = false;
  /// Kilograms; values under 0.001 count as 0.001.
  float mass = 1;
  /// Falls under the world's gravity.
  bool useGravity = true;
  /// Linear and angular drag: the velocity shrinks by the factor exp(-drag) every second.
  float drag = 0;
  float angularDrag = 0.05f;
  /// Centre of mass in the object's local space (scaled); the object's origin by default.
  glm::vec3 centerOfMass{0};

  /// World velocity in m/s (zero for a kinematic body or one not yet simulated).
  glm::vec3 velocity() const;
  void setVelocity(glm::vec3 v);
  glm::vec3 angularVelocity() const;
  /// Pushes the body with an impulse (N s) at its centre of mass; wakes it.
  void addImpulse(const glm::vec3& impulse);
  /// False while the body sleeps after resting for a while.
  bool isAwake() const;

  /// The physics world's record of this body; null while disabled.
  physics::BodyEntry* physicsEntry() const { return entry_; }
  void setPhysicsEntry(physics::BodyEntry* e) { entry_ = e; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  physics::BodyEntry* entry_ = nullptr;
  glm::vec3 initialVelocity_{0};  // set before the body is registered
};

/// Base of the colliders: a shape placed at the object's pose plus `center`.
class Collider : public Component {
 public:
  enum class Shape { Box, Sphere, Capsule };

  virtual Shape shape() const = 0;
  /// Box: full size. Sphere: radius in x. Capsule: radius in x, height in y (along Y).
  virtual glm::vec3 dimensions() const = 0;

  bool isTrigger = false;
  glm::vec3 center{0};

  /// The physics body this collider belongs to: the Rigidbody or CharacterController on
  /// its object or the nearest parent that has one, or null (a static collider).
  Component* attachedBody() const;
  std::uint64_t physicsId() const { return physicsId_; }
  bool colliderEnabled() const { return enabled(); }
  void setColliderEnabled(bool on) { setEnabled(on); }

 protected:
  template <class C>
  static void describeCommon(TypeBuilder<C>& t) {
    t.field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .property("enabled", &Collider::colliderEnabled, &Collider::setColliderEnabled);
  }
  void onEnable() override;
  void onDisable() override;

 private:
  std::uint64_t physicsId_ = 0;
};

class BoxCollider : public Collider {
 public:
  static void describe(TypeBuilder<BoxCollider>& t);
  Shape shape() const override { return Shape::Box; }
  glm::vec3 dimensions() const override { return size; }
  glm::vec3 size{1};
};

class SphereCollider : public Collider {
 public:
  static void describe(TypeBuilder<SphereCollider>& t);
  Shape shape() const override { return Shape::Sphere; }
  glm::vec3 dimensions() const override { return {radius, radius, radius}; }
  float radius = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  static void describe(TypeBuilder<CapsuleCollider>& t);
  Shape shape() const override { return Shape::Capsule; }
  glm::vec3 dimensions() const override { return {radius, height, radius}; }
  float radius = 0.5f;
  float height = 2;
};

}  // namespace kb
