#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/type_registry.hpp"

namespace kb {

namespace physics {
struct WheelEntry;
}

/// A wheel of a raycast vehicle. Its object sits under a dynamic Rigidbody (the chassis);
/// the object's position plus `center` is the top of the suspension, and the wheel hangs
/// below it along the chassis' down axis, at most `suspensionDistance` away. The enabled
/// wheels of one body make one vehicle (docs/physics.md has the force model).
///
/// Inputs, read by every physics step: `motorTorque` (N m; positive drives forward, +Z of
/// the chassis), `brakeTorque` (N m, at least 0) and `steerAngle` (degrees about the
/// chassis' up axis; positive turns towards +X, the right).
class WheelCollider : public Component {
 public:
  static void describe(TypeBuilder<WheelCollider>& t);

  /// Offset of the suspension's mount from the object, in the object's axes.
  glm::vec3 center{0};
  /// Metres.
  float radius = 0.5f;
  /// Suspension travel below the mount; the spring is relaxed at full extension.
  float suspensionDistance = 0.3f;
  /// Spring rate in N/m and damper rate in N s/m of the suspension.
  float spring = 35000;
  float damper = 4500;
  /// Tyre grip: the largest tyre force as a multiple of the load on the wheel.
  float friction = 1;
  /// The inputs described above.
  float motorTorque = 0;
  float brakeTorque = 0;
  float steerAngle = 0;

  /// The wheel's centre and rotation in the world after the last physics step: steered
  /// about the chassis' up axis and spun about its axle as it rolls. Without a vehicle
  /// (no dynamic body above) it is the mount lowered by the full suspension travel.
  void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
  /// True when the wheel touched the ground in the last step.
  bool isGrounded() const { return grounded_; }
  /// Revolutions per minute of the last step (negative when rolling backwards).
  float rpm() const { return rpm_; }

  /// Written by the physics step.
  void setSimulated(const glm::vec3& position, const glm::quat& rotation, bool grounded, float rpm);
  void clearSimulated() { simulated_ = false; }
  physics::WheelEntry* physicsEntry() const { return entry_; }
  void setPhysicsEntry(physics::WheelEntry* e) { entry_ = e; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  physics::WheelEntry* entry_ = nullptr;
  glm::vec3 position_{0};
  glm::quat rotation_{1, 0, 0, 0};
  bool simulated_ = false;
  bool grounded_ = false;
  float rpm_ = 0;
};

}  // namespace kb
