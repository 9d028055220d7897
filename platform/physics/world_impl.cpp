#include "platform/physics/world_impl.hpp"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <algorithm>
#include <cmath>

#include "platform/game_object.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/physics/wheel_collider.hpp"

namespace kb::physics {
namespace {

// Friction of every surface; Bullet multiplies the two sides' values, so two surfaces
// meeting grip with about 0.64.
constexpr float kFriction = 0.8f;
// A kinematic body moved further than this in one step is teleported rather than swept:
// the velocity a jump would imply would launch whatever rests on it.
constexpr float kTeleportDistance = 1.0f;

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

// A collider's dimensions without the virtual call, for the flat pass over statics (a
// static collider is never a character, the one other kind of collider).
glm::vec3 dimensionsOf(const Collider& c, Collider::Shape kind) {
  switch (kind) {
    case Collider::Shape::Box:
      return static_cast<const BoxCollider&>(c).size;
    case Collider::Shape::Sphere:
      return glm::vec3(static_cast<const SphereCollider&>(c).radius);
    case Collider::Shape::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      return {capsule.radius, capsule.height, capsule.radius};
    }
  }
  return c.dimensions();
}

float dragFactor(float drag) {
  // Bullet shrinks the velocity by (1 - d)^dt per step; exp(-drag) per second means
  // d = 1 - exp(-drag).
  return std::clamp(1.0f - std::exp(-std::max(0.0f, drag)), 0.0f, 1.0f);
}

// A bijective mix of an id (splitmix64's finaliser): neighbouring ids land far apart.
std::uint64_t scatter(std::uint64_t x) {
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

ColliderEntry* Proxy::part(int childIndex) const {
  if (collider) return collider;
  if (!body || body->children.empty()) return nullptr;
  if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < body->children.size())
    return body->children[static_cast<std::size_t>(childIndex)];
  return body->children.size() == 1 ? body->children[0] : nullptr;
}

Component* findBodyComponent(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      Component* raw = c.get();
      if (dynamic_cast<PhysicsBody*>(raw) || dynamic_cast<CharacterController*>(raw)) return raw;
    }
  }
  return nullptr;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const Proxy* a = proxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
  const Proxy* b = proxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (!a || !b || a->object == b->object) return false;
  if (a->bodyKey && a->bodyKey == b->bodyKey) return false;
  if (a->trigger || b->trigger) return a->bodyKey || b->bodyKey;
  // Solid pairs matter only when one side is a dynamic body that can respond.
  return a->group == kDynamicGroup || b->group == kDynamicGroup;
}

namespace {

// Bullet's island building with its two walks over every collision object limited to the
// world's movers. Statics keep the island tag -1 and a negative companion id they were
// created with, which is what Bullet's walk would set them to.
class MoverIslands : public btSimulationIslandManager {
 public:
  explicit MoverIslands(const std::vector<btCollisionObject*>& movers) : movers_(movers) {}

  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    int index = 0;
    for (btCollisionObject* o : movers_) {
      if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
      o->setCompanionId(-1);
      o->setHitFraction(1);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
  }

  void storeIslandActivationState(btCollisionWorld*) override {
    int index = 0;
    for (btCollisionObject* o : movers_) {
      if (!o->isStaticOrKinematicObject()) {
        o->setIslandTag(getUnionFind().find(index));
        getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
        o->setCompanionId(-1);
        ++index;
      } else {
        o->setIslandTag(-1);
        o->setCompanionId(-2);
      }
    }
  }

 private:
  const std::vector<btCollisionObject*>& movers_;
};

}  // namespace

StepWorld::StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                     btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // The base made its own island manager with btAlignedAlloc and frees it the same way.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  m_islandManager = new (btAlignedAlloc(sizeof(MoverIslands), 16)) MoverIslands(movers);
}

void StepWorld::updateAabbs() {
  for (btCollisionObject* o : movers)
    if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
}

void StepWorld::saveKinematicState(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) body->saveKinematicState(timeStep);
  }
}

void WorldImpl::listMovers() {
  auto& movers = world.movers;
  movers.clear();
  for (ColliderEntry* e : polled)
    if (e->object) movers.push_back(e->object.get());
  for (auto& [key, b] : bodies)
    if (b->inWorld) movers.push_back(b->body.get());
  std::sort(movers.begin(), movers.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
  });
}

WorldImpl::WorldImpl() {
  world.setGravity(btVector3(0, -PhysicsWorld::kGravity, 0));
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static colliders get their bounds refreshed when they move (syncStandalone), not in
  // every step.
  world.setForceUpdateAllAabbs(false);
  // Find new pairs in the next step rather than on every insertion: a scene load adds
  // hundreds of colliders at once.
  broadphase.m_deferedcollide = true;
}

WorldImpl::~WorldImpl() {
  // Bullet's world touches its objects when it is torn down: take them all out first.
  for (auto& [key, b] : bodies) {
    destroyVehicle(*b);
    removeBodyFromWorld(*b);
  }
  for (auto& [id, e] : colliders)
    if (e->object) world.removeCollisionObject(e->object.get());
}

ColliderEntry* WorldImpl::entryOf(const Collider& c) const {
  auto it = colliders.find(c.physicsId());
  return it == colliders.end() ? nullptr : it->second.get();
}

btTransform WorldImpl::colliderFrame(const ColliderEntry& e) const {
  const Transform& t = e.collider->transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  // A character's capsule stays upright whatever its object's rotation.
  const glm::quat r = e.isCharacter ? glm::quat(1, 0, 0, 0) : t.rotation();
  const glm::vec3 p = t.position() + r * (e.collider->center * scale);
  return btTransform(toBt(r), toBt(p));
}

btTransform WorldImpl::bodyFrame(const BodyEntry& b) const {
  const Transform& t = b.rb->transform();
  const glm::quat r = t.rotation();
  const glm::vec3 p = t.position() + r * (b.rb->centerOfMass * glm::abs(t.lossyScale()));
  return btTransform(toBt(r), toBt(p));
}

void WorldImpl::rebuildShape(ColliderEntry& e) {
  e.shape = makeShape(e.kind, e.dimensions);
  e.shape->setLocalScaling(toBt(e.scale));
}

void WorldImpl::placeStandalone(ColliderEntry& e) {
  if (!e.object) e.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *e.object;
  o.setCollisionShape(e.shape.get());
  o.setUserPointer(&e.proxy);
  o.setFriction(kFriction);
  int flags = 0;
  if (e.proxy.group == kTriggerGroup)
    flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
  else if (e.proxy.group == kCharacterGroup)
    flags = btCollisionObject::CF_KINEMATIC_OBJECT;
  else
    flags = btCollisionObject::CF_STATIC_OBJECT;
  o.setCollisionFlags(flags);
  // Triggers and characters stay awake, so that they meet sleeping bodies too. A static
  // collider sleeps: Bullet then leaves its bounds alone in every step (syncStandalone
  // refreshes them when it moves), and awake bodies still collide with it.
  if (e.proxy.group != kStaticGroup)
    o.forceActivationState(DISABLE_DEACTIVATION);
  else
    o.forceActivationState(ISLAND_SLEEPING);
  o.setWorldTransform(colliderFrame(e));
  e.transformVersion = e.collider->transform().version();
  e.center = e.collider->center;
  world.addCollisionObject(&o, e.proxy.group, -1);
}

void WorldImpl::removeStandalone(ColliderEntry& e) {
  if (!e.object) return;
  world.removeCollisionObject(e.object.get());
  e.object.reset();
}

void WorldImpl::detachFromOwner(ColliderEntry& e) {
  if (!e.owner) return;
  std::erase(e.owner->children, &e);
  e.owner->compoundDirty = true;
  e.owner = nullptr;
}

void WorldImpl::resolveTopology() {
  topologyDirty = false;
  // Bullet's dynamic tree degenerates towards a list when leaves arrive in sorted order,
  // and a scene lists its objects in rows (a street): visit the colliders in a scattered,
  // fixed order instead of registration order.
  if (orderDirty) {
    orderDirty = false;
    order.clear();
    for (auto& [id, ptr] : colliders) order.push_back(ptr.get());
    std::sort(order.begin(), order.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return scatter(a->id) < scatter(b->id); });
  }
  for (ColliderEntry* ptr : order) {
    ColliderEntry& e = *ptr;
    Collider& c = *e.collider;
    const bool trigger = !e.isCharacter && c.isTrigger;
    const Component* attached = e.isCharacter ? &c : findBodyComponent(c.gameObject());
    BodyEntry* owner = nullptr;
    if (!trigger && !e.isCharacter)
      if (auto* rb = dynamic_cast<const Rigidbody*>(attached)) owner = rb->physicsEntry();
    const int group = trigger                                                         ? kTriggerGroup
                      : e.isCharacter || dynamic_cast<const CharacterController*>(attached) ? kCharacterGroup
                                                                                      : kStaticGroup;
    const bool placed = e.object || e.owner;
    if (placed && owner == e.owner && trigger == e.trigger && attached == e.attached &&
        (owner || e.proxy.group == group))
      continue;
    if (e.owner)
      detachFromOwner(e);
    else
      removeStandalone(e);
    e.trigger = trigger;
    e.attached = attached;
    if (!e.shape) {
      e.kind = c.shape();
      e.dimensions = c.dimensions();
      e.scale = glm::abs(c.transform().lossyScale());
      rebuildShape(e);
    }
    if (owner) {
      owner->children.push_back(&e);
      owner->compoundDirty = true;
      e.owner = owner;
      e.center = c.center;
    } else {
      e.proxy = Proxy{&e, nullptr, &c.gameObject(), attached, trigger, group};
      placeStandalone(e);
    }
  }
  vehiclesDirty = true;
}

void WorldImpl::addBodyToWorld(BodyEntry& b) {
  if (b.inWorld || !b.body) return;
  world.addRigidBody(b.body.get(), b.proxy.group, -1);
  b.inWorld = true;
  if (!b.useGravity) b.body->setGravity(btVector3(0, 0, 0));
  if (b.kinematic || b.vehicle || !b.wheels.empty()) b.body->forceActivationState(DISABLE_DEACTIVATION);
}

void WorldImpl::removeBodyFromWorld(BodyEntry& b) {
  if (!b.inWorld) return;
  world.removeRigidBody(b.body.get());
  b.inWorld = false;
}

void WorldImpl::applyBodySettings(BodyEntry& b) {
  const Rigidbody& rb = *b.rb;
  const float mass = std::max(rb.mass, 0.001f);
  if (rb.isKinematic != b.kinematic || mass != b.mass || rb.centerOfMass != b.centerOfMass) b.compoundDirty = true;
  if (!b.body) return;
  if (rb.useGravity != b.useGravity) {
    b.useGravity = rb.useGravity;
    b.body->setFlags(rb.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    b.body->setGravity(rb.useGravity ? world.getGravity() : btVector3(0, 0, 0));
  }
  if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.body->setDamping(dragFactor(rb.drag), dragFactor(rb.angularDrag));
  }
}

void WorldImpl::rebuildCompound(BodyEntry& b) {
  b.compoundDirty = false;
  const Rigidbody& rb = *b.rb;
  const bool wasKinematic = b.kinematic;
  const bool existed = b.body != nullptr;
  b.kinematic = rb.isKinematic;
  b.mass = std::max(rb.mass, 0.001f);
  b.centerOfMass = rb.centerOfMass;
  b.proxy = Proxy{nullptr, &b, &rb.gameObject(), &rb, false, b.kinematic ? kKinematicGroup : kDynamicGroup};

  // Keep the body where it is: a dynamic body's transform was written back after the last
  // step, so it and the body agree.
  const btTransform frame = bodyFrame(b);
  const btTransform inverse = frame.inverse();
  std::sort(b.children.begin(), b.children.end(),
            [](const ColliderEntry* x, const ColliderEntry* y) { return x->id < y->id; });
  std::unique_ptr<btCollisionShape> shape;
  if (b.children.empty()) {
    shape = std::make_unique<btSphereShape>(0.05f);  // a body with no collider: touches nothing
  } else {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    for (ColliderEntry* c : b.children) compound->addChildShape(inverse * colliderFrame(*c), c->shape.get());
    shape = std::move(compound);
  }
  btVector3 inertia(0, 0, 0);
  if (!b.kinematic) shape->calculateLocalInertia(b.mass, inertia);

  if (b.vehicle) {
    destroyVehicle(b);
    vehiclesDirty = true;
  }
  removeBodyFromWorld(b);
  if (!existed) {
    btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0 : b.mass, nullptr, shape.get(), inertia);
    info.m_friction = kFriction;
    info.m_linearDamping = dragFactor(rb.drag);
    info.m_angularDamping = dragFactor(rb.angularDrag);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.proxy);
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.useGravity = rb.useGravity;
    b.body->setFlags(rb.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
  } else {
    b.body->setCollisionShape(shape.get());
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
  }
  b.compound = std::move(shape);
  b.body->setMassProps(b.kinematic ? 0 : b.mass, inertia);
  // setMassProps marks a massless body static; a kinematic one must stay kinematic so the
  // world keeps moving it.
  int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.children.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  b.body->setCollisionFlags(flags);
  b.body->updateInertiaTensor();
  if (existed && wasKinematic && !b.kinematic) {
    // Released from being carried: it falls from rest.
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  }
  if (!existed && !b.kinematic && b.pendingVelocity != glm::vec3(0)) b.body->setLinearVelocity(toBt(b.pendingVelocity));
  if (!b.kinematic) b.body->forceActivationState(ACTIVE_TAG);
  b.body->activate(true);
  b.transformVersion = rb.transform().version();
  addBodyToWorld(b);
}

void WorldImpl::syncStandalone(ColliderEntry& e) {
  const unsigned v = e.collider->transform().version();
  if (v == e.transformVersion && e.collider->center == e.center) return;
  e.transformVersion = v;
  e.center = e.collider->center;
  e.object->setWorldTransform(colliderFrame(e));
  world.updateSingleAabb(e.object.get());
}

void WorldImpl::syncBody(BodyEntry& b) {
  if (!b.inWorld) return;
  const unsigned v = b.rb->transform().version();
  if (v == b.transformVersion) return;
  b.transformVersion = v;
  const btTransform frame = bodyFrame(b);
  btRigidBody& body = *b.body;
  const bool jump = (frame.getOrigin() - body.getWorldTransform().getOrigin()).length() > kTeleportDistance;
  body.setWorldTransform(frame);
  // A kinematic body's velocity comes from the move between steps; a teleport has none.
  if (!b.kinematic || jump) body.setInterpolationWorldTransform(frame);
  if (!b.kinematic) body.activate(true);
  world.updateSingleAabb(&body);
}

void WorldImpl::writeBack(BodyEntry& b) {
  if (!b.inWorld || b.kinematic || !b.body->isActive()) return;
  Transform& t = b.rb->transform();
  const btTransform& frame = b.body->getWorldTransform();
  const glm::quat r = glm::normalize(toGlm(frame.getRotation()));
  const glm::vec3 p = toGlm(frame.getOrigin()) - r * (b.rb->centerOfMass * glm::abs(t.lossyScale()));
  t.setRotation(r);
  t.setPosition(p);
  b.transformVersion = t.version();
}

void WorldImpl::refreshShape(ColliderEntry& e, const glm::vec3& dims, const glm::vec3& scale) {
  const bool moved = e.collider->center != e.center;
  if (dims == e.dimensions && scale == e.scale && !(moved && e.owner)) return;
  e.dimensions = dims;
  e.scale = scale;
  if (e.owner) {
    // The body's compound refers to the old shape: keep it until the compound is replaced.
    e.center = e.collider->center;
    const auto old = std::move(e.shape);
    rebuildShape(e);
    rebuildCompound(*e.owner);
  } else if (e.object) {
    world.removeCollisionObject(e.object.get());
    rebuildShape(e);
    e.object->setCollisionShape(e.shape.get());
    world.addCollisionObject(e.object.get(), e.proxy.group, -1);
    if (e.proxy.group == kStaticGroup) e.object->forceActivationState(ISLAND_SLEEPING);
    e.transformVersion = ~0u;
  }
}

void WorldImpl::rebuildLists() {
  listsDirty = false;
  statics.clear();
  polled.clear();
  for (auto& [id, ptr] : colliders) {
    ColliderEntry& e = *ptr;
    if (!isStatic(e)) {
      polled.push_back(&e);
      continue;
    }
    statics.push_back({&e, e.collider, e.collider->center, e.collider->dimensions(), e.collider->isTrigger});
    for (GameObject* o = &e.collider->gameObject(); o; o = o->parent()) o->transform().watchForPhysics();
  }
}

void WorldImpl::followMoved() {
  for (const ObjectRef& ref : moved) {
    GameObject* root = ref.get();
    if (!root) continue;
    root->transform().rearmPhysicsReport();
    walk.push_back(root);
    while (!walk.empty()) {
      GameObject* o = walk.back();
      walk.pop_back();
      for (const auto& c : o->components()) {
        auto* collider = dynamic_cast<Collider*>(c.get());
        if (!collider) continue;
        ColliderEntry* e = entryOf(*collider);
        if (!e || !isStatic(*e)) continue;
        refreshShape(*e, e->dimensions, glm::abs(collider->transform().lossyScale()));
        syncStandalone(*e);
      }
      walk.insert(walk.end(), o->children().begin(), o->children().end());
    }
  }
  moved.clear();
}

void WorldImpl::prepare() {
  if (listsDirty) rebuildLists();
  // One pass over the statics' fields; the ones that changed are handled below.
  // The collider objects lie scattered on the heap: fetch a few ahead.
  changedStatics.clear();
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0, n = statics.size(); i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(statics[i + kAhead].collider);
    StaticWatch& w = statics[i];
    const Collider& c = *w.collider;
    const glm::vec3 dims = dimensionsOf(c, w.entry->kind);
    if (c.isTrigger == w.trigger && c.center == w.center && dims == w.dimensions) continue;
    w.trigger = c.isTrigger;
    w.center = c.center;
    w.dimensions = dims;
    if (c.isTrigger != w.entry->trigger)
      topologyDirty = true;
    else
      changedStatics.push_back(w.entry);
  }
  for (ColliderEntry* e : polled)
    if (!e->isCharacter && e->collider->isTrigger != e->trigger) topologyDirty = true;
  if (topologyDirty) {
    resolveTopology();
    staticsStale = true;
    listsDirty = true;
  }
  if (listsDirty) rebuildLists();
  for (ColliderEntry* e : polled) refreshShape(*e, e->collider->dimensions(), glm::abs(e->collider->transform().lossyScale()));
  if (staticsStale) {
    // Re-parenting moves a collider without touching its own transform.
    staticsStale = false;
    for (const ObjectRef& ref : moved)
      if (GameObject* o = ref.get()) o->transform().rearmPhysicsReport();
    moved.clear();
    for (StaticWatch& w : statics) {
      ColliderEntry& e = *w.entry;
      refreshShape(e, e.collider->dimensions(), glm::abs(e.collider->transform().lossyScale()));
      syncStandalone(e);
    }
  } else {
    for (ColliderEntry* e : changedStatics) {
      refreshShape(*e, e->collider->dimensions(), e->scale);
      syncStandalone(*e);
    }
    followMoved();
  }
  for (auto& [key, b] : bodies) {
    applyBodySettings(*b);
    if (b->compoundDirty) rebuildCompound(*b);
  }
  if (vehiclesDirty) rebuildVehicles();
  for (auto& [key, b] : bodies)
    if (b->vehicle)
      for (const WheelEntry* w : b->vehicle->wheels)
        if (wheelGeometryChanged(*w)) {
          destroyVehicle(*b);
          buildVehicle(*b);
          break;
        }
  for (ColliderEntry* e : polled)
    if (e->object) syncStandalone(*e);
  for (auto& [key, b] : bodies) syncBody(*b);
}

void WorldImpl::step(double dt, std::vector<PhysicsWorld::ContactEvent>& out) {
  lastStep = dt;
  prepare();
  listMovers();
  applyWheelInputs(dt);
  world.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
  // Registrations before the next step may remove objects the list names.
  world.movers.clear();
  for (auto& [key, b] : bodies) writeBack(*b);
  readWheelStates(dt);
  collectContacts(out);
}

}  // namespace kb::physics
