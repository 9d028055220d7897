/*
 * Filters ray candidates and keeps the closest hit, working out hits on boxes anew with a slab
 * test in the box's own frame. Bullet asks needsCollision about a candidate before testing its
 * shape, then passes its hits to addSingleResult.
 */
#include <cmath>
#include <limits>

#include "platform/physics/world_impl.hpp"

namespace kb::physics {
namespace {

// Slab test of a ray o + t d (t in [0, 1]) against a box of half extents h centred on the
// origin; gives the entry fraction and the face normal. A ray starting inside misses.
bool rayBox(const btVector3& o, const btVector3& d, const btVector3& h, btScalar& t, btVector3& normal) {
  // With o = (-3, 0, 0), d = (4, 0, 0) and h = (1, 1, 1), x gives t1 = 0.5 and t2 = 1, so the
  // entry is 0.5 with normal -X.
  btScalar enter = -std::numeric_limits<btScalar>::infinity();
  btScalar leave = std::numeric_limits<btScalar>::infinity();
  int axis = -1;
  btScalar sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces can't be divided by d[i]; it misses unless it starts between
    // them.
    if (std::abs(d[i]) < btScalar(1e-12)) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    btScalar t1 = (-h[i] - o[i]) / d[i];
    btScalar t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      axis = i;
      sign = d[i] > 0 ? -1 : 1;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  // No axis means a ray without length; a negative entry means the ray starts inside the box.
  if (axis < 0 || enter < 0 || enter > 1) return false;
  t = enter;
  normal = btVector3(0, 0, 0);
  normal[axis] = sign;
  return true;
}

}  // namespace

ClosestRay::ClosestRay(const btVector3& from, const btVector3& to, int group, int mask)
    : ClosestRayResultCallback(from, to) {
  m_collisionFilterGroup = group;
  m_collisionFilterMask = mask;
}

bool ClosestRay::needsCollision(btBroadphaseProxy* proxy) const {
  if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
  const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  return o->hasContactResponse() && accept(*o);
}

btScalar ClosestRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
  const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
  const btCollisionShape* shape = r.m_collisionObject->getCollisionShape();
  btTransform frame = r.m_collisionObject->getWorldTransform();
  if (shape->isCompound() && child >= 0) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    frame = frame * compound->getChildTransform(child);
    shape = compound->getChildShape(child);
  }
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const btTransform inverse = frame.inverse();
    const btVector3 o = inverse * m_rayFromWorld;
    const btVector3 d = inverse.getBasis() * (m_rayToWorld - m_rayFromWorld);
    btScalar t;
    btVector3 n;
    // Returning the current fraction unchanged drops this hit and lets the cast go on.
    if (!rayBox(o, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, n)) return m_closestHitFraction;
    if (t >= m_closestHitFraction) return m_closestHitFraction;
    r.m_hitFraction = t;
    r.m_hitNormalLocal = frame.getBasis() * n;
    // The normal is already turned to world space, so the base class must not rotate it again.
    normalInWorldSpace = true;
  }
  // Set after the box rejections, so a dropped box hit can't replace the child of the closest one.
  part = child;
  return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
}

}  // namespace kb::physics
