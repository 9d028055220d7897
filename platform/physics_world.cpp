#include "platform/physics_world.hpp"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <numeric>
#include <map>
#include <set>

#include "platform/colliders.hpp"

namespace kb {
namespace {

struct Entry {
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionShape> shape;
  Collider::Shape kind{};
  glm::vec3 dimensions{0};
  bool trigger = false;
  bool body = false;
  unsigned transformVersion = ~0u;
  glm::vec3 center{0};
  glm::vec3 scale{1};
};

std::unique_ptr<btCollisionShape> makeShape(Collider::Shape kind, const glm::vec3& d) {
  switch (kind) {
    case Collider::Shape::Box:
      return std::make_unique<btBoxShape>(btVector3(d.x * 0.5f, d.y * 0.5f, d.z * 0.5f));
    case Collider::Shape::Sphere:
      return std::make_unique<btSphereShape>(d.x);
    case Collider::Shape::Capsule:
      // Bullet's height is the cylinder between the caps; the engine's is end to end.
      return std::make_unique<btCapsuleShape>(d.x, std::max(0.0f, d.y - 2 * d.x));
  }
  return nullptr;
}

/// Only pairs that can raise a trigger contact reach the narrow phase.
struct TriggerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const Entry*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b = static_cast<const Entry*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (a->collider->gameObject().slot() == b->collider->gameObject().slot()) return false;
    return (a->trigger || b->trigger) && (a->body || b->body);
  }
};

}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  TriggerFilter filter;
  std::map<std::uint64_t, std::unique_ptr<Entry>> entries;  // ordered by id: fixed sync order
  std::set<std::pair<std::uint64_t, std::uint64_t>> contacts;
  std::vector<std::uint64_t> pending;  // registered, not yet in the broad phase
  std::uint64_t nextId = 1;

  /// Adds the colliders registered since the last step. Bullet's tree degenerates into a
  /// list when leaves arrive sorted (a street of lamp posts, a row of doors): inserting a
  /// batch in a scattered order keeps it balanced, and the result does not depend on it.
  void flushPending() {
    if (pending.empty()) return;
    const std::size_t n = pending.size();
    std::size_t stride = static_cast<std::size_t>(static_cast<double>(n) * 0.618) | 1;
    while (std::gcd(stride, n) != 1) stride += 2;
    for (std::size_t k = 0, i = 0; k < n; ++k, i = (i + stride) % n) {
      auto it = entries.find(pending[i]);
      if (it != entries.end()) world.addCollisionObject(it->second->object.get());
    }
    pending.clear();
  }

  Impl() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Find new pairs in the next step rather than on every insertion: a scene load adds
    // hundreds of colliders at once.
    broadphase.m_deferedcollide = true;
  }
  ~Impl() {
    for (auto& [id, e] : entries)
      if (e->object->getBroadphaseHandle()) world.removeCollisionObject(e->object.get());
  }

  void rebuildShape(Entry& e) {
    e.shape = makeShape(e.kind, e.dimensions);
    e.shape->setLocalScaling(btVector3(e.scale.x, e.scale.y, e.scale.z));
    e.object->setCollisionShape(e.shape.get());
  }

  /// Re-adds the object so the broad phase runs the filter again with the new flags.
  void refilter(Entry& e) {
    if (!e.object->getBroadphaseHandle()) return;  // still pending: added with its flags
    world.removeCollisionObject(e.object.get());
    world.addCollisionObject(e.object.get());
  }

  void sync(std::uint64_t id, Entry& e) {
    Collider& c = *e.collider;
    const bool trigger = c.isTrigger;
    const bool body = c.attachedBody() != nullptr;
    bool refilterNeeded = trigger != e.trigger || body != e.body;
    e.trigger = trigger;
    e.body = body;
    const Transform& t = c.transform();
    glm::vec3 scale = glm::abs(t.lossyScale());
    glm::vec3 dims = c.dimensions();
    if (dims != e.dimensions || scale != e.scale) {
      e.dimensions = dims;
      e.scale = scale;
      rebuildShape(e);
      refilterNeeded = true;
    }
    unsigned version = t.version();
    if (version != e.transformVersion || c.center != e.center) {
      e.transformVersion = version;
      e.center = c.center;
      glm::quat r = t.rotation();
      glm::vec3 p = t.position() + r * (c.center * scale);
      e.object->setWorldTransform(btTransform(btQuaternion(r.x, r.y, r.z, r.w), btVector3(p.x, p.y, p.z)));
    }
    if (refilterNeeded) refilter(e);
    (void)id;
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

std::uint64_t PhysicsWorld::add(Collider& collider) {
  auto e = std::make_unique<Entry>();
  e->collider = &collider;
  e->kind = collider.shape();
  e->dimensions = collider.dimensions();
  e->scale = glm::abs(collider.transform().lossyScale());
  e->trigger = collider.isTrigger;
  e->body = collider.attachedBody() != nullptr;
  e->object = std::make_unique<btCollisionObject>();
  e->object->setUserPointer(e.get());
  e->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
  impl_->rebuildShape(*e);
  std::uint64_t id = impl_->nextId++;
  Entry& ref = *e;
  impl_->entries.emplace(id, std::move(e));
  impl_->sync(id, ref);
  impl_->pending.push_back(id);
  return id;
}

void PhysicsWorld::remove(Collider& collider) {
  std::uint64_t id = collider.physicsId();
  auto it = impl_->entries.find(id);
  if (it == impl_->entries.end()) return;
  if (it->second->object->getBroadphaseHandle())
    impl_->world.removeCollisionObject(it->second->object.get());
  else
    std::erase(impl_->pending, id);
  impl_->entries.erase(it);
  for (auto c = impl_->contacts.begin(); c != impl_->contacts.end();)
    c = (c->first == id || c->second == id) ? impl_->contacts.erase(c) : std::next(c);
}

Collider* PhysicsWorld::find(std::uint64_t id) const {
  auto it = impl_->entries.find(id);
  return it == impl_->entries.end() ? nullptr : it->second->collider;
}

void PhysicsWorld::step(std::vector<ContactEvent>& out) {
  for (auto& [id, e] : impl_->entries) impl_->sync(id, *e);
  impl_->flushPending();
  impl_->world.performDiscreteCollisionDetection();

  std::set<std::pair<std::uint64_t, std::uint64_t>> now;
  auto idOf = [&](const btCollisionObject* o) -> std::uint64_t {
    const Entry* e = static_cast<const Entry*>(o->getUserPointer());
    return e->collider->physicsId();
  };
  const int manifolds = impl_->dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = impl_->dispatcher.getManifoldByIndexInternal(i);
    bool touching = false;
    for (int k = 0; k < m->getNumContacts() && !touching; ++k) touching = m->getContactPoint(k).getDistance() <= 0;
    if (!touching) continue;
    std::uint64_t a = idOf(m->getBody0()), b = idOf(m->getBody1());
    now.emplace(std::min(a, b), std::max(a, b));
  }
  for (const auto& p : now)
    if (!impl_->contacts.count(p)) out.push_back({p.first, p.second, true});
  for (const auto& p : impl_->contacts)
    if (!now.count(p)) out.push_back({p.first, p.second, false});
  impl_->contacts = std::move(now);
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->entries.size(); }
std::size_t PhysicsWorld::contactCount() const { return impl_->contacts.size(); }

}  // namespace kb
