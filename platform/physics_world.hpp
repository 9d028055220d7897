#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace kb {

class Collider;

/// Collision detection on Bullet's collision world, stepped by the engine once per fixed
/// step. Trigger contacts are found between a trigger collider and any other collider when
/// at least one side carries a physics body, and are buffered for the engine to deliver
/// after the step (so callbacks never run inside Bullet).
class PhysicsWorld {
 public:
  /// A contact that began (`enter`) or ended during the last step. Colliders are named by
  /// their registration ids, so a collider removed before delivery is recognised as gone.
  struct ContactEvent {
    std::uint64_t a;
    std::uint64_t b;
    bool enter;
  };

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

  /// Moves every collider to its object's pose and detects contacts. Events are appended
  /// to `out` in a fixed order (by collider id), enters and exits of this step only.
  void step(std::vector<ContactEvent>& out);

  std::size_t colliderCount() const;
  std::size_t contactCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kb
