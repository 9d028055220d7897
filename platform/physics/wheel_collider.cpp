/*
 * Ties a wheel component to the physics world: enabling registers it, a step hands back pose,
 * contact and rpm for a wheel on a vehicle, and disabling unregisters it and discards them.
 */
#include "platform/physics/wheel_collider.hpp"

#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(WheelCollider);

void WheelCollider::describe(TypeBuilder<WheelCollider>& t) {
  t.field("center", &WheelCollider::center)
      .field("radius", &WheelCollider::radius)
      .field("suspensionDistance", &WheelCollider::suspensionDistance)
      .field("spring", &WheelCollider::spring)
      .field("damper", &WheelCollider::damper)
      .field("friction", &WheelCollider::friction)
      .field("motorTorque", &WheelCollider::motorTorque)
      .field("brakeTorque", &WheelCollider::brakeTorque)
      .field("steerAngle", &WheelCollider::steerAngle);
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
  if (simulated_) {
    position = position_;
    rotation = rotation_;
    return;
  }
  const Transform& t = transform();
  rotation = t.rotation();
  // Uses the rotation just assigned, the object's own without steering or spin: with center 0 and
  // suspensionDistance 0.3, an upright object at height 1 gives a wheel at 0.7.
  position = t.position() + rotation * center - rotation * glm::vec3(0, suspensionDistance, 0);
}

void WheelCollider::setSimulated(const glm::vec3& position, const glm::quat& rotation, bool grounded, float rpm) {
  position_ = position;
  rotation_ = rotation;
  grounded_ = grounded;
  rpm_ = rpm;
  simulated_ = true;
}

void WheelCollider::onEnable() { engine().physics().addWheel(*this); }

void WheelCollider::onDisable() {
  engine().physics().removeWheel(*this);
  // Unlike clearSimulated(), which only invalidates the pose, this also resets contact and rpm, so
  // a disabled wheel stops reporting its last step.
  simulated_ = false;
  grounded_ = false;
  rpm_ = 0;
}

}  // namespace kb
