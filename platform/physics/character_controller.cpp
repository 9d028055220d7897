#include "platform/physics/character_controller.hpp"

#include <cmath>

#include "platform/engine.hpp"
#include "platform/physics/world_impl.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(CharacterController);

void CharacterController::describe(TypeBuilder<CharacterController>& t) {
  t.field("radius", &CharacterController::radius)
      .field("height", &CharacterController::height)
      .field("center", &Collider::center)
      .field("slopeLimit", &CharacterController::slopeLimit)
      .field("stepOffset", &CharacterController::stepOffset)
      .field("skinWidth", &CharacterController::skinWidth)
      .property("enabled", &Collider::colliderEnabled, &Collider::setColliderEnabled);
}

namespace {

using physics::ColliderEntry;
using physics::Proxy;
using physics::toBt;
using physics::toGlm;

// Surfaces met at a grazing angle (or moved away from) do not stop a sweep.
constexpr float kGrazing = 1e-3f;
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;

bool blocks(const btCollisionObject* o, const btCollisionObject* self, const Component* key) {
  if (o == self || !o->hasContactResponse()) return false;
  const Proxy* p = physics::proxyOf(o);
  return p && !(p->bodyKey && p->bodyKey == key);
}

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self, const Component* key)
      : ClosestConvexResultCallback(from, to), self_(self), key_(key), dir_((to - from).normalized()) {
    m_collisionFilterGroup = physics::kCharacterGroup;
    m_collisionFilterMask = physics::kSolidMask;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ClosestConvexResultCallback::needsCollision(proxy) &&
           blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self_, key_);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir_) > -kGrazing) return 1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const btCollisionObject* self_;
  const Component* key_;
  btVector3 dir_;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const btCollisionObject* self, const Component* key) : self_(self), key_(key) {
    m_collisionFilterGroup = physics::kCharacterGroup;
    m_collisionFilterMask = physics::kSolidMask;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ContactResultCallback::needsCollision(proxy) &&
           blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self_, key_);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    const float depth = -cp.getDistance();
    if (depth <= deepest) return 0;
    const bool selfIsA = a->getCollisionObject() == self_;
    if (!selfIsA && b->getCollisionObject() != self_) return 0;
    deepest = depth;
    // The normal points from B towards A.
    push = cp.m_normalWorldOnB * (selfIsA ? depth : -depth);
    return 0;
  }
  const btCollisionObject* self_;
  const Component* key_;
  float deepest = 1e-4f;
  btVector3 push{0, 0, 0};
};

/// One Move: sweeps of the controller's capsule through the world.
class Mover {
 public:
  Mover(physics::WorldImpl& w, ColliderEntry& e, const CharacterController& c)
      : world_(w.world),
        object_(*e.object),
        shape_(static_cast<const btConvexShape&>(*e.shape)),
        key_(&c),
        skin_(std::max(c.skinWidth, 0.001f)),
        minWalkableY_(std::cos(glm::radians(std::clamp(c.slopeLimit, 0.0f, 90.0f)))) {}

  struct Outcome {
    glm::vec3 position;
    int flags = CharacterController::kNone;
    bool grounded = false;
    bool steepLanding = false;
    float landingHeight = 0;  // height of the point it landed on
  };

  /// Pushes the capsule out of whatever it overlaps (a body that moved into it).
  glm::vec3 recover(glm::vec3 p) {
    for (int i = 0; i < kRecoverIterations; ++i) {
      object_.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(p)));
      OverlapCallback cb(&object_, key_);
      world_.contactTest(&object_, cb);
      if (cb.deepest <= 1e-4f) break;
      p += toGlm(cb.push);
    }
    return p;
  }

  /// True when the surface straight below the capsule's axis, within `reach` of its centre,
  /// is walkable. A capsule resting on a step's edge touches it with its rounded bottom,
  /// which reports a steep normal; the surface under the axis tells an edge from a slope.
  bool walkableBelow(const glm::vec3& p, float reach) {
    struct Ray : physics::ClosestRay {
      Ray(const btVector3& a, const btVector3& b, const btCollisionObject* self, const Component* key)
          : ClosestRay(a, b, physics::kCharacterGroup, physics::kSolidMask), self_(self), key_(key) {}
      bool accept(const btCollisionObject& o) const override { return blocks(&o, self_, key_); }
      const btCollisionObject* self_;
      const Component* key_;
    };
    const btVector3 from = toBt(p), to = toBt(p - glm::vec3(0, reach, 0));
    Ray ray(from, to, &object_, key_);
    world_.rayTest(from, to, ray);
    return ray.hasHit() && ray.m_hitNormalWorld.normalized().y() >= minWalkableY_;
  }

  Outcome attempt(glm::vec3 p, const glm::vec3& motion, float stepUp) {
    Outcome out;
    const glm::vec3 flat(motion.x, 0, motion.z);
    if (glm::length(flat) < 1e-6f) stepUp = 0;
    const float rise = stepUp + std::max(motion.y, 0.0f);
    float raised = 0;
    if (rise > 0) {
      float f;
      glm::vec3 n;
      if (sweep(p, p + glm::vec3(0, rise, 0), f, n)) {
        raised = std::max(0.0f, f * rise - skin_);
        if (raised < rise - stepUp || motion.y > 0) out.flags |= CharacterController::kAbove;
      } else {
        raised = rise;
      }
      p.y += raised;
    }
    const float stepped = std::min(raised, stepUp);
    p = slide(p, flat, out.flags);
    const float drop = stepped + std::max(-motion.y, 0.0f);
    if (drop > 0) {
      float f;
      glm::vec3 n, at;
      if (sweep(p, p - glm::vec3(0, drop, 0), f, n, at)) {
        p.y -= std::max(0.0f, f * drop - skin_);
        out.flags |= CharacterController::kBelow;
        out.grounded = true;
        out.steepLanding = n.y < minWalkableY_;
        out.landingHeight = at.y;
      } else {
        p.y -= drop;
      }
    }
    out.position = p;
    return out;
  }

 private:
  bool sweep(const glm::vec3& from, const glm::vec3& to, float& fraction, glm::vec3& normal) {
    glm::vec3 point;
    return sweep(from, to, fraction, normal, point);
  }
  bool sweep(const glm::vec3& from, const glm::vec3& to, float& fraction, glm::vec3& normal, glm::vec3& point) {
    const btVector3 a = toBt(from), b = toBt(to);
    if ((b - a).length2() < 1e-12f) return false;
    SweepCallback cb(a, b, &object_, key_);
    const btQuaternion q = btQuaternion::getIdentity();
    world_.convexSweepTest(&shape_, btTransform(q, a), btTransform(q, b), cb);
    if (!cb.hasHit()) return false;
    fraction = cb.m_closestHitFraction;
    normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    point = toGlm(cb.m_hitPointWorld);
    return true;
  }

  glm::vec3 slide(glm::vec3 p, const glm::vec3& motion, int& flags) {
    glm::vec3 target = p + motion;
    for (int i = 0; i < kSlideIterations; ++i) {
      const glm::vec3 d = target - p;
      const float len = glm::length(d);
      if (len < 1e-5f) break;
      float f;
      glm::vec3 n;
      if (!sweep(p, target, f, n)) return target;
      p += d / len * std::max(0.0f, f * len - skin_);
      // Whatever stops the level pass is a wall, even a slope: slopes are climbed by the
      // step up before it and the drop after it, which also keeps a capsule from riding
      // up the edge of a ledge taller than a step.
      flags |= CharacterController::kSides;
      glm::vec3 wall(n.x, 0, n.z);
      if (glm::length(wall) < 1e-4f) break;
      wall = glm::normalize(wall);
      glm::vec3 rest = target - p;
      rest -= wall * glm::dot(rest, wall);
      rest.y = 0;
      target = p + rest;
    }
    return p;
  }

  btDiscreteDynamicsWorld& world_;
  btCollisionObject& object_;
  const btConvexShape& shape_;
  const Component* key_;
  float skin_;
  float minWalkableY_;
};

}  // namespace

int CharacterController::Move(const glm::vec3& motion) {
  if (!isActiveAndEnabled()) return kNone;
  physics::WorldImpl& w = engine().physics().impl();
  w.prepare();
  ColliderEntry* e = w.entryOf(*this);
  if (!e || !e->object) return kNone;
  Transform& t = transform();
  const glm::vec3 offset = center * glm::abs(t.lossyScale());
  const glm::vec3 start = t.position() + offset;

  Mover mover(w, *e, *this);
  const glm::vec3 from = mover.recover(start);
  Mover::Outcome out = mover.attempt(from, motion, std::max(stepOffset, 0.0f));
  // A climb that ends on something steep is a step only when what it rests on is no higher
  // than a step above the feet and there is walkable ground under the capsule's axis (the
  // rounded bottom on a step's edge); otherwise (a ledge's edge, a steep slope) it walks
  // without climbing.
  const float halfHeight = e->dimensions.y * e->scale.y * 0.5f;
  if (out.steepLanding && out.position.y > from.y + 1e-3f &&
      (out.landingHeight > from.y - halfHeight + std::max(stepOffset, 0.0f) + skinWidth ||
       !mover.walkableBelow(out.position, halfHeight + std::max(stepOffset, 0.0f) + skinWidth)))
    out = mover.attempt(from, motion, 0);

  t.setPosition(out.position - offset);
  e->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(out.position)));
  w.world.updateSingleAabb(e->object.get());
  e->transformVersion = t.version();
  const double dt = engine().deltaTime();
  velocity_ = dt > 0 ? (out.position - start) / static_cast<float>(dt) : glm::vec3(0);
  grounded_ = out.grounded;
  flags_ = out.flags;
  return flags_;
}

}  // namespace kb
