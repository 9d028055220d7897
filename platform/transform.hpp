#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kb {

class GameObject;

/// Placement of a scene object relative to its parent.
///
/// Conventions: Y is up and +Z is forward; a positive angle about Y turns +Z towards +X
/// (so the world reads left-handed, as the content expects). Euler angles are degrees,
/// applied Z first, then X, then Y, and reported in [0, 360).
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p) { localPosition_ = p; touch(); }
  void setLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); touch(); }
  void setLocalScale(const glm::vec3& s) { localScale_ = s; touch(); }
  void setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(fromEuler(degrees)); }
  glm::vec3 localEulerAngles() const { return toEuler(localRotation_); }

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const { return toEuler(rotation()); }
  /// Product of the scales up the parent chain (rotation ignored).
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& world);
  void setRotation(const glm::quat& world);
  void setEulerAngles(const glm::vec3& degrees) { setRotation(fromEuler(degrees)); }

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  /// Turns the object so that forward points at `target`, keeping `worldUp` up.
  void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

  /// World matrix (parent chain times local translation, rotation, scale).
  glm::mat4 localToWorld() const;
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

  /// Increases whenever this transform or one of its ancestors may have moved.
  unsigned version() const;

  /// Has the next change of this transform reported to the physics world, which then looks
  /// at the static colliders at and below it instead of polling every collider each step.
  /// Set on the objects that carry a static collider and on their parents.
  void watchForPhysics() { physicsWatched_ = true; }
  /// Re-arms the report once the physics world has taken the last one.
  void rearmPhysicsReport() { physicsReported_ = false; }

  /// Rotation from Euler degrees in the engine's order (Z, X, Y).
  static glm::quat fromEuler(const glm::vec3& degrees);
  /// Euler degrees in [0, 360) of a rotation; the inverse of fromEuler.
  static glm::vec3 toEuler(const glm::quat& rotation);
  /// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
  static glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

 private:
  void touch() {
    ++version_;
    if (physicsWatched_ && !physicsReported_) reportToPhysics();
  }
  void reportToPhysics();
  const Transform* parentTransform() const;

  GameObject& owner_;
  glm::vec3 localPosition_{0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1};
  unsigned version_ = 0;
  bool physicsWatched_ = false;
  bool physicsReported_ = false;
};

}  // namespace kb
