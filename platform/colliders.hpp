#pragma once
#include <glm/glm.hpp>

#include "platform/component.hpp"
#include "platform/type_registry.hpp"

namespace kb {

/// Marks a component that makes its object a physics body for trigger contacts
/// (a rigid body, a character controller).
class PhysicsBody : public Component {};

/// A rigid body. Contacts need one on at least one side; dynamics are driven by the
/// physics step when the body is not kinematic.
class Rigidbody : public PhysicsBody {
 public:
  static void describe(TypeBuilder<Rigidbody>& t);
  bool isKinematic = false;
  float mass = 1;
  bool useGravity = true;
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

  /// The physics body on this object or one of its parents, or null.
  PhysicsBody* attachedBody() const;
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
