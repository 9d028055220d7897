/*
 * Keeps the registrations of colliders, bodies and wheels and answers ray queries, while WorldImpl
 * does the Bullet work. Registering only stores an entry and raises dirty flags; the matching
 * Bullet state is brought up to date by WorldImpl before a step or a ray cast. Unregistering also
 * takes apart at once whatever still points to the entry, because erasing it from its map frees
 * it.
 */
#include "platform/physics_world.hpp"

#include "platform/colliders.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/physics/world_impl.hpp"

namespace kb {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics::WorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

std::uint64_t PhysicsWorld::add(Collider& collider) {
  auto e = std::make_unique<physics::ColliderEntry>();
  // Ids start at 1 and are not reused, so an event that names a removed collider finds null
  // instead of a newer one.
  const std::uint64_t id = impl_->nextId++;
  e->id = id;
  e->collider = &collider;
  e->isCharacter = dynamic_cast<CharacterController*>(&collider) != nullptr;
  // A character stays solid even when its isTrigger is set.
  e->trigger = !e->isCharacter && collider.isTrigger;
  impl_->colliders.emplace(id, std::move(e));
  impl_->topologyDirty = true;
  impl_->orderDirty = true;
  impl_->listsDirty = true;
  return id;
}

void PhysicsWorld::remove(Collider& collider) {
  auto it = impl_->colliders.find(collider.physicsId());
  if (it == impl_->colliders.end()) return;
  physics::ColliderEntry& e = *it->second;
  // Copied here because the erase below destroys the entry that `e` refers to.
  const bool character = e.isCharacter;
  if (physics::BodyEntry* owner = e.owner) {
    // The compound refers to this collider's shape: rebuild it before the shape goes.
    impl_->detachFromOwner(e);
    impl_->rebuildCompound(*owner);
  }
  impl_->removeStandalone(e);
  impl_->forgetContacts(e.id);
  impl_->colliders.erase(it);
  impl_->orderDirty = true;
  impl_->listsDirty = true;
  // Colliders that counted this one as their body (a character's) need a new place.
  if (character) impl_->topologyDirty = true;
}

Collider* PhysicsWorld::find(std::uint64_t id) const {
  auto it = impl_->colliders.find(id);
  return it == impl_->colliders.end() ? nullptr : it->second->collider;
}

void PhysicsWorld::addBody(Rigidbody& body) {
  auto b = std::make_unique<physics::BodyEntry>();
  b->rb = &body;
  b->pendingVelocity = body.velocity();
  body.setPhysicsEntry(b.get());
  impl_->bodies.emplace(impl_->nextBodyKey++, std::move(b));
  impl_->topologyDirty = true;
}

// The vehicle goes first since it refers to the Bullet body, and the children drop their owner
// pointer before the entry it points to is freed.
void PhysicsWorld::removeBody(Rigidbody& body) {
  physics::BodyEntry* b = body.physicsEntry();
  if (!b) return;
  impl_->destroyVehicle(*b);
  impl_->removeBodyFromWorld(*b);
  for (physics::ColliderEntry* c : b->children) c->owner = nullptr;
  body.setPhysicsEntry(nullptr);
  std::erase_if(impl_->bodies, [b](const auto& kv) { return kv.second.get() == b; });
  impl_->topologyDirty = true;
  impl_->vehiclesDirty = true;
}

void PhysicsWorld::addWheel(WheelCollider& wheel) {
  auto w = std::make_unique<physics::WheelEntry>();
  w->wheel = &wheel;
  wheel.setPhysicsEntry(w.get());
  impl_->wheels.emplace(impl_->nextWheelKey++, std::move(w));
  impl_->vehiclesDirty = true;
}

// A wheel entry does not know its body, so every body is searched. A vehicle that uses the wheel
// is destroyed whole, and vehiclesDirty asks for it to be built again from the wheels that remain.
void PhysicsWorld::removeWheel(WheelCollider& wheel) {
  physics::WheelEntry* w = wheel.physicsEntry();
  if (!w) return;
  for (auto& [key, b] : impl_->bodies) {
    if (b->vehicle && std::find(b->vehicle->wheels.begin(), b->vehicle->wheels.end(), w) != b->vehicle->wheels.end())
      impl_->destroyVehicle(*b);
    std::erase(b->wheels, w);
  }
  wheel.setPhysicsEntry(nullptr);
  std::erase_if(impl_->wheels, [w](const auto& kv) { return kv.second.get() == w; });
  impl_->vehiclesDirty = true;
}

void PhysicsWorld::hierarchyChanged() { impl_->topologyDirty = true; }

void PhysicsWorld::transformChanged(GameObject& object) { impl_->moved.push_back(object.ref()); }

void PhysicsWorld::step(double dt, std::vector<ContactEvent>& out) { impl_->step(dt, out); }

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit) {
  const float len = glm::length(direction);
  // A zero direction would divide by zero below. `hit` is left untouched on every false return.
  if (len <= 0 || maxDistance <= 0) return false;
  impl_->prepare();
  const btVector3 from = physics::toBt(origin);
  // The direction need not be unit length: (0, 0, 2) with maxDistance 10 still ends 10 units away,
  // so a hit fraction of 0.25 gives a distance of 2.5.
  const btVector3 to = physics::toBt(origin + direction / len * maxDistance);
  physics::ClosestRay cb(from, to, physics::kSolidMask, physics::kSolidMask);
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  if (hit) {
    hit->point = physics::toGlm(cb.m_hitPointWorld);
    hit->normal = physics::toGlm(cb.m_hitNormalWorld.normalized());
    hit->distance = cb.m_closestHitFraction * maxDistance;
    const physics::Proxy* p = physics::proxyOf(cb.m_collisionObject);
    // For a compound, the child index finds the collider that was struck. It can end up null
    // although the ray hit.
    const physics::ColliderEntry* part = p ? p->part(cb.part) : nullptr;
    hit->collider = part ? part->collider : nullptr;
  }
  return true;
}

glm::vec3 PhysicsWorld::gravity() const { return physics::toGlm(impl_->world.getGravity()); }
void PhysicsWorld::setGravity(const glm::vec3& g) {
  // Bullet passes the new value on only to active bodies, so the loop also reaches sleeping ones
  // that use gravity. Entries without a Bullet body yet are skipped.
  impl_->world.setGravity(physics::toBt(g));
  for (auto& [key, b] : impl_->bodies)
    if (b->body && b->useGravity) b->body->setGravity(physics::toBt(g));
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::contactCount() const { return impl_->contacts.size(); }

}  // namespace kb
