#pragma once
// The Bullet side of PhysicsWorld. Included only by platform/ .cpp files: nothing above
// the platform sees a Bullet type.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <vector>

#include "platform/colliders.hpp"
#include "platform/object_ref.hpp"
#include "platform/physics_world.hpp"

namespace kb {
class CharacterController;
class WheelCollider;
}  // namespace kb

namespace kb::physics {

/// Broad-phase groups. Pairs are decided by PairFilter; the groups serve ray and sweep
/// queries, which pick what they may hit by mask.
enum Group : int {
  kStaticGroup = 1 << 0,
  kDynamicGroup = 1 << 1,
  kKinematicGroup = 1 << 2,
  kTriggerGroup = 1 << 3,
  kCharacterGroup = 1 << 4,
};
/// What blocks movement: everything but triggers.
constexpr int kSolidMask = kStaticGroup | kDynamicGroup | kKinematicGroup | kCharacterGroup;

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

struct BodyEntry;
struct ColliderEntry;

/// What one Bullet collision object stands for (its user pointer): a single collider, or a
/// rigid body's compound of colliders.
struct Proxy {
  ColliderEntry* collider = nullptr;  // set for a standalone collider
  BodyEntry* body = nullptr;          // set for a rigid body
  const GameObject* object = nullptr;
  /// The physics body (Rigidbody or CharacterController component) the object belongs to,
  /// or null. Two proxies of the same body never pair.
  const Component* bodyKey = nullptr;
  bool trigger = false;
  int group = kStaticGroup;

  /// The collider that a contact point touches: `childIndex` picks the part of a compound.
  ColliderEntry* part(int childIndex) const;
};

inline Proxy* proxyOf(const btCollisionObject* o) { return static_cast<Proxy*>(o->getUserPointer()); }

/// One registered collider. It is either standalone (its own collision object: a static
/// solid, a trigger, a character) or a child of a rigid body's compound shape.
struct ColliderEntry {
  std::uint64_t id = 0;
  Collider* collider = nullptr;
  bool isCharacter = false;

  // Shape as last built.
  std::unique_ptr<btCollisionShape> shape;
  Collider::Shape kind{};
  glm::vec3 dimensions{0};
  glm::vec3 scale{1};
  glm::vec3 center{0};
  bool trigger = false;

  // Place in the world.
  const Component* attached = nullptr;  // body component above, or null
  BodyEntry* owner = nullptr;           // compound it is a child of
  Proxy proxy;                          // standalone only
  std::unique_ptr<btCollisionObject> object;
  unsigned transformVersion = ~0u;
};

/// A wheel of a raycast vehicle, with what the last step reported.
struct WheelEntry {
  WheelCollider* wheel = nullptr;
  int index = -1;  // wheel index in the vehicle, -1 while not built
  // Geometry the vehicle was built with (a change rebuilds it).
  glm::vec3 mount{0};
  float radius = 0, suspensionDistance = 0, spring = 0, damper = 0, friction = 0;
};

/// A raycast vehicle on a dynamic rigid body: the body's enabled WheelColliders.
struct VehicleEntry {
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  std::vector<WheelEntry*> wheels;  // in wheel index order
  bool inWorld = false;
};

/// One registered Rigidbody.
struct BodyEntry {
  Rigidbody* rb = nullptr;
  Proxy proxy;
  std::unique_ptr<btCollisionShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderEntry*> children;  // compound child i is children[i]
  bool compoundDirty = true;
  bool inWorld = false;
  // Settings the body was last built with.
  bool kinematic = false;
  bool useGravity = true;
  float mass = 1, drag = 0, angularDrag = 0;
  glm::vec3 centerOfMass{0};
  glm::vec3 pendingVelocity{0};
  unsigned transformVersion = ~0u;  // the transform's version when body and transform agreed
  std::unique_ptr<VehicleEntry> vehicle;
  std::vector<WheelEntry*> wheels;  // enabled wheels attached to this body
};

/// The nearest solid hit along a ray, exact against boxes: Bullet's iterative ray cast is
/// only good to about a centimetre against large boxes, which a wheel resting on a ground
/// slab would feel as a bumpy road. `accept` picks what may be hit.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  ClosestRay(const btVector3& from, const btVector3& to, int group, int mask);
  virtual bool accept(const btCollisionObject&) const { return true; }
  bool needsCollision(btBroadphaseProxy* proxy) const override;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
  /// The compound child that was hit, -1 for a single shape.
  int part = -1;
};

/// Decides which broad-phase pairs reach the narrow phase: trigger pairs with a body on
/// at least one side, and solid pairs in which something can move in response.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// Bullet's dynamics world with its per-step walks over every collision object (bounds,
/// kinematic state, simulation islands) limited to `movers`: everything but the sleeping
/// static colliders, whose bounds are refreshed when they move and which never join an
/// island. Walking `movers` in world array order keeps the islands, and so the results,
/// those of Bullet's own walk.
class StepWorld : public btDiscreteDynamicsWorld {
 public:
  StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
            btCollisionConfiguration* config);
  /// Set before every step; sorted by world array index.
  std::vector<btCollisionObject*> movers;

  void updateAabbs() override;

 protected:
  void saveKinematicState(btScalar timeStep) override;
};

/// One entry of the flat pass over static colliders' fields: the values last seen.
struct StaticWatch {
  ColliderEntry* entry = nullptr;
  const Collider* collider = nullptr;
  glm::vec3 center{0};
  glm::vec3 dimensions{0};
  bool trigger = false;
};

/// The Bullet world and every registration, owned by PhysicsWorld.
struct WorldImpl {
  WorldImpl();
  ~WorldImpl();

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StepWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::map<std::uint64_t, std::unique_ptr<ColliderEntry>> colliders;  // by id: a fixed order
  std::map<std::uint64_t, std::unique_ptr<BodyEntry>> bodies;         // by registration order
  std::map<std::uint64_t, std::unique_ptr<WheelEntry>> wheels;
  std::uint64_t nextId = 1;
  std::uint64_t nextBodyKey = 1;
  std::uint64_t nextWheelKey = 1;
  bool topologyDirty = false;
  bool vehiclesDirty = false;
  double lastStep = 0.02;

  // Trigger contacts: pairs of collider ids, sorted, of the last step and this one.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> contacts;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> scratch;
  std::vector<ColliderEntry*> order;  // resolveTopology's visiting order
  bool orderDirty = false;

  // Standalone static colliders are not polled for moves: their transforms (and their
  // parents') report changes, queued in `moved`. Their fields are still compared each step
  // (a flat walk). Every other collider is polled in full. Both lists are in id order and
  // rebuilt after registrations and topology changes.
  std::vector<StaticWatch> statics;
  std::vector<ColliderEntry*> polled;
  bool listsDirty = false;
  bool staticsStale = false;  // after a topology change: every static is re-synced once
  std::vector<ObjectRef> moved;
  std::vector<GameObject*> walk;  // followMoved's scratch
  std::vector<ColliderEntry*> changedStatics;  // prepare's scratch

  /// Brings Bullet up to date with the components: registrations, flags, shapes and poses.
  /// Runs before every step and before queries (character moves, rays).
  void prepare();
  /// Collider and body membership after registrations or re-parenting.
  void resolveTopology();
  void placeStandalone(ColliderEntry& e);
  void removeStandalone(ColliderEntry& e);
  void detachFromOwner(ColliderEntry& e);
  void rebuildShape(ColliderEntry& e);
  void rebuildCompound(BodyEntry& b);
  void applyBodySettings(BodyEntry& b);
  void addBodyToWorld(BodyEntry& b);
  void removeBodyFromWorld(BodyEntry& b);
  void syncStandalone(ColliderEntry& e);
  /// Rebuilds the shape when the collider's dimensions or scale differ from the built ones
  /// (or, in a compound, its centre).
  void refreshShape(ColliderEntry& e, const glm::vec3& dims, const glm::vec3& scale);
  void rebuildLists();
  /// Catches up with the static colliders at and below the objects in `moved`.
  void followMoved();
  /// Fills world.movers for the coming step.
  void listMovers();
  /// A standalone static solid: asleep in Bullet and followed through transform reports.
  static bool isStatic(const ColliderEntry& e) { return e.object && !e.owner && e.proxy.group == kStaticGroup; }
  void syncBody(BodyEntry& b);
  void writeBack(BodyEntry& b);
  /// The body frame (centre of mass, object rotation) for the object's current pose.
  btTransform bodyFrame(const BodyEntry& b) const;
  btTransform colliderFrame(const ColliderEntry& e) const;

  // Vehicles (platform/physics/vehicle.cpp)
  void rebuildVehicles();
  void buildVehicle(BodyEntry& b);
  void destroyVehicle(BodyEntry& b);
  bool wheelGeometryChanged(const WheelEntry& w) const;
  void applyWheelInputs(double dt);
  void readWheelStates(double dt);

  // Trigger contacts (platform/physics/contacts.cpp)
  void collectContacts(std::vector<PhysicsWorld::ContactEvent>& out);
  void forgetContacts(std::uint64_t id);

  void step(double dt, std::vector<PhysicsWorld::ContactEvent>& out);

  ColliderEntry* entryOf(const Collider& c) const;
};

/// The first Rigidbody or CharacterController on `object` or its parents.
Component* findBodyComponent(const GameObject& object);

}  // namespace kb::physics
