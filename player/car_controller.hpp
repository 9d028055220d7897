#pragma once
#include "platform/audio/audio_source.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/component.hpp"
#include "platform/component_ref.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// Drives the car body ("Car") through its four wheel colliders while the player is in it
/// (`controllable`, set by PlayerCarRig): front-wheel drive and steering, brakes on all
/// four, the visible wheels following the colliders. Input is the smoothed "Horizontal" and
/// "Vertical" axes plus the on-screen controls' values (not clamped: both together reach
/// twice the full value), and the Space key for the brake.
///
/// When not controllable the step does nothing, so the torques and steer angles written
/// last stay on the wheels. A wheel collider or visible wheel that is not set is skipped
/// (reported once, on start). The step allocates nothing.
///
/// While controllable the engine is heard: `kEngineClip` loops from an AudioSource added to
/// the car, its volume rising from `kIdleVolume` at rest to full at `kFullSpeed` m/s. A car
/// that has a looped AudioSource of its own keeps it as its engine: it plays as the scene
/// says, at `kIdleVolume` while parked and by the speed while driven.
class CarController : public Component {
 public:
  static void describe(TypeBuilder<CarController>& t);

  bool controllable = false;
  float horizontalInput = 0;
  float verticalInput = 0;
  float currentSteerAngle = 0;
  float currentbreakForce = 0;
  bool isBreaking = false;
  float touchVertical = 0;
  float touchHorizontal = 0;
  /// Motor torque at full throttle (N m), brake torque while braking (N m), steer angle at
  /// full steering (degrees).
  float motorForce = 0;
  float breakForce = 0;
  float maxSteerAngle = 0;
  ComponentRef<WheelCollider> frontLeftWheelCollider;
  ComponentRef<WheelCollider> frontRightWheelCollider;
  ComponentRef<WheelCollider> rearLeftWheelCollider;
  ComponentRef<WheelCollider> rearRightWheelCollider;
  ObjectRef frontLeftWheelTransform;
  ObjectRef frontRightWheelTransform;
  ObjectRef rearLeftWheelTransform;
  ObjectRef rearRightWheelTransform;

  void SetVertical(float val) { touchVertical = val; }
  void SetHorizontal(float val) { touchHorizontal = val; }

  /// One physics step. Public so that a benchmark can time it alone.
  void fixedUpdate() override;
  static constexpr const char* kEngineClip = "sounds/engine.ogg";
  static constexpr float kIdleVolume = 0.3f;
  static constexpr float kFullSpeed = 15;
  /// The engine's volume at a speed in m/s.
  static float engineVolume(float speed);

 protected:
  void start() override;
  void update() override;

 private:
  ComponentRef<AudioSource> engineSound_;  // added by the controller
  ComponentRef<AudioSource> sceneSound_;   // the car's own looped source, if it has one
  bool ownSoundChecked_ = false;
  void GetInput();
  void HandleMotor();
  void ApplyBreaking();
  void HandleSteering();
  void UpdateWheels();
  static void UpdateSingleWheel(const ComponentRef<WheelCollider>& wheelCollider, const ObjectRef& wheelTransform);
};

}  // namespace kb
