// Raycast vehicles: Bullet's btRaycastVehicle driven by WheelCollider inputs. The mapping
// from torques to Bullet's forces is written up in docs/physics.md.
#include <cmath>

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/physics/world_impl.hpp"

namespace kb::physics {
namespace {

// Share of a tyre's side force that acts at the contact point's height rather than at
// the centre of mass: below 1 it keeps a turning car from rolling over as easily as a
// real one of its proportions would.
constexpr float kRollInfluence = 0.1f;
// Below this speed (m/s) a wheel counts as standing still when motor and brake combine.
constexpr float kRestSpeed = 0.05f;
constexpr float kTwoPi = 6.2831853f;

/// The wheels' rays: the nearest solid surface that is not the chassis itself.
class VehicleRay : public btVehicleRaycaster {
 public:
  VehicleRay(btDynamicsWorld& world, const btCollisionObject& chassis) : world_(world), chassis_(chassis) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : ClosestRay {
      Callback(const btVector3& a, const btVector3& b, const btCollisionObject& self)
          : ClosestRay(a, b, kDynamicGroup, kStaticGroup | kDynamicGroup | kKinematicGroup), self_(self) {}
      bool accept(const btCollisionObject& o) const override { return &o != &self_; }
      const btCollisionObject& self_;
    };
    Callback cb(from, to, chassis_);
    world_.rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

 private:
  btDynamicsWorld& world_;
  const btCollisionObject& chassis_;
};

struct DriveForces {
  float engine;  // N along the wheel's heading
  float brake;   // N, the most the brake may hold back
};

// Bullet drops a wheel's brake while it has an engine force, so the two are combined here:
// the brake opposes the way the wheel rolls (or, at rest, the way the motor pushes). A
// motor weaker than the brake only eats into the brake's hold; a stronger one drives with
// what the brake leaves; a motor pushing against the rolling adds to the brake.
DriveForces combine(float motor, float brake, float speed) {
  if (brake <= 0) return {motor, 0};
  if (motor == 0) return {0, brake};
  const float dir = std::abs(speed) > kRestSpeed ? std::copysign(1.0f, speed) : std::copysign(1.0f, motor);
  if (motor * dir > 0) {
    if (std::abs(motor) > brake) return {motor - dir * brake, 0};
    return {0, brake - std::abs(motor)};
  }
  return {motor - dir * brake, 0};
}

Rigidbody* chassisOf(const WheelCollider& w) {
  for (const GameObject* o = &w.gameObject(); o; o = o->parent())
    if (auto* rb = o->getComponent<Rigidbody>()) return rb;
  return nullptr;
}

}  // namespace

bool WorldImpl::wheelGeometryChanged(const WheelEntry& w) const {
  const WheelCollider& c = *w.wheel;
  return c.radius != w.radius || c.suspensionDistance != w.suspensionDistance || c.spring != w.spring ||
         c.damper != w.damper || c.friction != w.friction || c.center != w.mount;
}

void WorldImpl::rebuildVehicles() {
  vehiclesDirty = false;
  for (auto& [key, b] : bodies) b->wheels.clear();
  for (auto& [key, w] : wheels) {
    Rigidbody* rb = chassisOf(*w->wheel);
    BodyEntry* b = rb ? rb->physicsEntry() : nullptr;
    if (!b) {
      if (w->index != -2) Log::error("WheelCollider on " + w->wheel->gameObject().name() + " has no Rigidbody above it");
      w->index = -2;
      w->wheel->clearSimulated();
      continue;
    }
    b->wheels.push_back(w.get());
  }
  for (auto& [key, b] : bodies) {
    const bool same = b->vehicle && b->vehicle->wheels == b->wheels;
    if (same) continue;
    destroyVehicle(*b);
    if (!b->wheels.empty()) buildVehicle(*b);
  }
}

void WorldImpl::buildVehicle(BodyEntry& b) {
  for (WheelEntry* w : b.wheels) w->index = -1;
  if (!b.body || b.kinematic || b.wheels.empty()) {
    for (WheelEntry* w : b.wheels) w->wheel->clearSimulated();
    return;
  }
  auto v = std::make_unique<VehicleEntry>();
  v->raycaster = std::make_unique<VehicleRay>(world, *b.body);
  btRaycastVehicle::btVehicleTuning tuning;
  v->vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), v->raycaster.get());
  v->vehicle->setCoordinateSystem(0, 1, 2);
  const btTransform toChassis = b.body->getWorldTransform().inverse();
  for (WheelEntry* w : b.wheels) {
    const WheelCollider& c = *w->wheel;
    w->mount = c.center;
    w->radius = c.radius;
    w->suspensionDistance = c.suspensionDistance;
    w->spring = c.spring;
    w->damper = c.damper;
    w->friction = c.friction;
    const Transform& t = c.transform();
    const btVector3 mount = toChassis * toBt(t.position() + t.rotation() * c.center);
    const float travel = std::max(c.suspensionDistance, 0.001f);
    btWheelInfo& info = v->vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), travel,
                                             std::max(c.radius, 0.01f), tuning, false);
    // Bullet's suspension rates are per kilogram of chassis.
    info.m_suspensionStiffness = std::max(c.spring, 0.0f) * b.body->getInvMass();
    info.m_wheelsDampingCompression = std::max(c.damper, 0.0f) * b.body->getInvMass();
    info.m_wheelsDampingRelaxation = info.m_wheelsDampingCompression;
    info.m_frictionSlip = std::max(c.friction, 0.0f);
    info.m_rollInfluence = kRollInfluence;
    info.m_maxSuspensionTravelCm = travel * 100;
    info.m_maxSuspensionForce = 1e9f;
    w->index = v->vehicle->getNumWheels() - 1;
  }
  v->wheels = b.wheels;
  world.addAction(v->vehicle.get());
  v->inWorld = true;
  b.body->forceActivationState(DISABLE_DEACTIVATION);
  b.vehicle = std::move(v);
}

void WorldImpl::destroyVehicle(BodyEntry& b) {
  if (!b.vehicle) return;
  if (b.vehicle->inWorld) world.removeAction(b.vehicle->vehicle.get());
  for (WheelEntry* w : b.vehicle->wheels) {
    w->index = -1;
    w->wheel->clearSimulated();
  }
  b.vehicle.reset();
}

void WorldImpl::applyWheelInputs(double dt) {
  for (auto& [key, b] : bodies) {
    if (!b->vehicle) continue;
    btRaycastVehicle& v = *b->vehicle->vehicle;
    const btRigidBody& body = *b->body;
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    for (const WheelEntry* w : b->vehicle->wheels) {
      const WheelCollider& c = *w->wheel;
      const int i = w->index;
      const float steer = glm::radians(c.steerAngle);
      const float radius = std::max(c.radius, 0.01f);
      const btVector3 heading = basis * btVector3(std::sin(steer), 0, std::cos(steer));
      const btWheelInfo& info = v.getWheelInfo(i);
      const btVector3 at = info.m_raycastInfo.m_contactPointWS - body.getCenterOfMassPosition();
      const float speed = heading.dot(body.getVelocityInLocalPoint(at));
      const DriveForces f = combine(c.motorTorque / radius, std::max(c.brakeTorque, 0.0f) / radius, speed);
      v.setSteeringValue(steer, i);
      v.applyEngineForce(f.engine, i);
      // Bullet's brake is the largest impulse per step that stops the rolling.
      v.setBrake(f.brake * static_cast<float>(dt), i);
    }
  }
}

void WorldImpl::readWheelStates(double dt) {
  for (auto& [key, b] : bodies) {
    if (!b->vehicle) continue;
    btRaycastVehicle& v = *b->vehicle->vehicle;
    const glm::quat chassis = glm::normalize(toGlm(b->body->getWorldTransform().getRotation()));
    for (const WheelEntry* w : b->vehicle->wheels) {
      const int i = w->index;
      btWheelInfo& info = v.getWheelInfo(i);
      // The transform update clears the contact flag the step's ray cast left: read it first.
      const bool grounded = info.m_raycastInfo.m_isInContact;
      v.updateWheelTransform(i, false);
      info.m_rotation = std::fmod(info.m_rotation, kTwoPi);
      // The spin angle grows as the wheel rolls forward; a positive turn about the axle
      // (+X) carries the top of the wheel forward.
      const glm::quat rotation = chassis * glm::angleAxis(info.m_steering, glm::vec3(0, 1, 0)) *
                                 glm::angleAxis(info.m_rotation, glm::vec3(1, 0, 0));
      const float rpm = dt > 0 ? static_cast<float>(info.m_deltaRotation / dt / kTwoPi * 60) : 0.0f;
      w->wheel->setSimulated(toGlm(info.m_worldTransform.getOrigin()), rotation, grounded, rpm);
    }
  }
}

}  // namespace kb::physics
