#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace kb {

class Collider;
class GameObject;
class Rigidbody;
class WheelCollider;

namespace physics {
struct WorldImpl;
}

/// Rigid-body physics and trigger contacts on one Bullet dynamics world, stepped by the
/// engine once per fixed step (see docs/physics.md).
///
/// Static colliders (no body above them), rigid bodies (Rigidbody: the compound of their
/// colliders), character controllers, raycast vehicles (WheelColliders under a dynamic
/// Rigidbody) and triggers all live in the same world. Trigger contacts are found between a
/// trigger collider and any other collider when at least one side belongs to a physics body,
/// and are buffered for the engine to deliver after the step (so callbacks never run inside
/// Bullet). Components register themselves on enable and leave on disable; the world
/// catches up with registrations, flags, shapes and transforms at the start of each step.
class PhysicsWorld {
 public:
  /// A contact that began (`enter`) or ended during the last step. Colliders are named by
  /// their registration ids, so a collider removed before delivery is recognised as gone.
  struct ContactEvent {
    std::uint64_t a;
    std::uint64_t b;
    bool enter;
  };

  /// What a ray hit.
  struct RaycastHit {
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
  };

  /// The step used by `step(out)`: the engine's default fixed step.
  static constexpr double kDefaultStep = 0.02;
  /// Earth's gravity, along -Y.
  static constexpr float kGravity = 9.81f;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Registers an enabled collider on an active object; returns its id.
  std::uint64_t add(Collider& collider);
  /// Unregisters; its contacts end without exit events.
  void remove(Collider& collider);
  /// The registered collider with this id, or null when it has been removed.
  Collider* find(std::uint64_t id) const;

  /// Registers an enabled rigid body on an active object.
  void addBody(Rigidbody& body);
  /// Unregisters; its colliders become static until another body takes them.
  void removeBody(Rigidbody& body);
  void addWheel(WheelCollider& wheel);
  void removeWheel(WheelCollider& wheel);
  /// An object was re-parented: the membership of colliders in bodies is worked out again.
  void hierarchyChanged();
  /// A watched transform changed (see Transform::watchForPhysics): the static colliders at
  /// and below `object` are brought up to date before the next step or query.
  void transformChanged(GameObject& object);

  /// Advances by the default step (kept for callers that do not know the fixed step).
  void step(std::vector<ContactEvent>& out) { step(kDefaultStep, out); }
  /// Catches up with the components, simulates `dt` seconds and detects trigger contacts.
  /// Events are appended to `out` in a fixed order (enters, then exits, each by collider
  /// ids), for this step only. Dynamic bodies' poses are written back to their transforms.
  void step(double dt, std::vector<ContactEvent>& out);

  /// The nearest solid (non-trigger) collider along a ray, within `maxDistance`.
  bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit = nullptr);

  glm::vec3 gravity() const;
  void setGravity(const glm::vec3& g);

  std::size_t colliderCount() const;
  std::size_t bodyCount() const;
  std::size_t contactCount() const;

  /// The Bullet side, for the platform's physics components only.
  physics::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics::WorldImpl> impl_;
};

}  // namespace kb
