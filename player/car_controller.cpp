/*
 * Runs the car on two paths that meet in `controllable`. The physics step reads input into the
 * public fields, writes torque, brake and steering to the wheel colliders, then copies the
 * collider poses to the visible wheels. The frame update handles sound alone, choosing between a
 * looped source already on the car and one it adds on the first driven frame. References are
 * checked at each use, so a partly wired car still drives with what it has.
 */
#include "player/car_controller.hpp"

#include <algorithm>
#include <cmath>

#include "platform/colliders.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(CarController);

void CarController::describe(TypeBuilder<CarController>& t) {
  t.field("controllable", &CarController::controllable)
      .field("horizontalInput", &CarController::horizontalInput)
      .field("verticalInput", &CarController::verticalInput)
      .field("currentSteerAngle", &CarController::currentSteerAngle)
      .field("currentbreakForce", &CarController::currentbreakForce)
      .field("isBreaking", &CarController::isBreaking)
      .field("touchVertical", &CarController::touchVertical)
      .field("touchHorizontal", &CarController::touchHorizontal)
      .field("motorForce", &CarController::motorForce)
      .field("breakForce", &CarController::breakForce)
      .field("maxSteerAngle", &CarController::maxSteerAngle)
      .field("frontLeftWheelCollider", &CarController::frontLeftWheelCollider)
      .field("frontRightWheelCollider", &CarController::frontRightWheelCollider)
      .field("rearLeftWheelCollider", &CarController::rearLeftWheelCollider)
      .field("rearRightWheelCollider", &CarController::rearRightWheelCollider)
      .field("frontLeftWheelTransform", &CarController::frontLeftWheelTransform)
      .field("frontRightWheelTransform", &CarController::frontRightWheelTransform)
      .field("rearLeftWheelTransform", &CarController::rearLeftWheelTransform)
      .field("rearRightWheelTransform", &CarController::rearRightWheelTransform)
      .method("SetVertical", &CarController::SetVertical)
      .method("SetHorizontal", &CarController::SetHorizontal);
}

void CarController::start() {
  std::string missing;
  // Collects the missing names into one comma-separated list, so a badly wired car gives a single
  // log line rather than up to eight.
  auto note = [&](bool set, const char* name) {
    if (set) return;
    missing += missing.empty() ? "" : ", ";
    missing += name;
  };
  note(frontLeftWheelCollider.get(), "frontLeftWheelCollider");
  note(frontRightWheelCollider.get(), "frontRightWheelCollider");
  note(rearLeftWheelCollider.get(), "rearLeftWheelCollider");
  note(rearRightWheelCollider.get(), "rearRightWheelCollider");
  note(frontLeftWheelTransform.alive(), "frontLeftWheelTransform");
  note(frontRightWheelTransform.alive(), "frontRightWheelTransform");
  note(rearLeftWheelTransform.alive(), "rearLeftWheelTransform");
  note(rearRightWheelTransform.alive(), "rearRightWheelTransform");
  if (!missing.empty())
    Log::error("CarController on '" + gameObject().name() + "': " + missing + " not set; skipped when driving");
}

// Linear between rest and full speed: at 7.5 m/s it gives 0.3 + 0.7 * 0.5 = 0.65. The absolute
// value makes a negative speed sound like a positive one, and the clamp stops the volume at 1
// beyond 15 m/s.
float CarController::engineVolume(float speed) {
  return kIdleVolume + (1 - kIdleVolume) * std::clamp(std::abs(speed) / kFullSpeed, 0.0f, 1.0f);
}

void CarController::update() {
  const Rigidbody* body = gameObject().getComponent<Rigidbody>();
  // Without a Rigidbody the speed counts as 0, which gives the idle volume.
  const float volume = engineVolume(body ? glm::length(body->velocity()) : 0.0f);
  // A car whose scene gives it an engine loop of its own keeps that one playing as the
  // scene says; only its volume follows the speed while driven.
  if (!engineSound_ && !ownSoundChecked_) {
    // The search runs once, before the controller adds its own looped source, which would
    // otherwise match the same test. If several sources match, the last one is kept.
    ownSoundChecked_ = true;
    for (AudioSource* a : gameObject().getComponents<AudioSource>())
      if (a->loop && !a->clip.empty()) sceneSound_ = ComponentRef<AudioSource>(a);
  }
  if (AudioSource* own = sceneSound_.get()) {
    own->volume = controllable ? volume : kIdleVolume;
    return;
  }
  AudioSource* sound = engineSound_.get();
  if (!controllable) {
    // The added source is stopped but kept, so the next drive reuses it instead of adding another.
    if (sound) sound->Stop();
    return;
  }
  if (!sound) {
    // The source is configured before the Play call below, with playOnAwake off so that this
    // method alone decides when it starts.
    sound = engine().addComponent<AudioSource>(gameObject());
    sound->playOnAwake = false;
    sound->loop = true;
    sound->clip = kEngineClip;
    engineSound_ = ComponentRef<AudioSource>(sound);
  }
  sound->volume = volume;
  // Play is called only while silent; calling it every frame could keep restarting the loop. This
  // also starts the sound again after a Stop.
  if (!sound->isPlaying()) sound->Play();
}

void CarController::fixedUpdate() {
  if (!controllable) return;
  // Input comes first because the motor and steering steps read the fields it fills; the visible
  // wheels come last, after this step's values are written.
  GetInput();
  HandleMotor();
  HandleSteering();
  UpdateWheels();
}

void CarController::GetInput() {
  const Input& in = engine().input();
  // The touch value stays until the next SetHorizontal call, so a control has to send 0 when it is
  // released.
  horizontalInput = in.smoothedAxis("Horizontal") + touchHorizontal;
  verticalInput = in.smoothedAxis("Vertical") + touchVertical;
  isBreaking = in.key("Space");
}

void CarController::HandleMotor() {
  if (WheelCollider* w = frontLeftWheelCollider.get()) w->motorTorque = verticalInput * motorForce;
  if (WheelCollider* w = frontRightWheelCollider.get()) w->motorTorque = verticalInput * motorForce;
  // Zero is written too when the brake is up, because the wheels keep the last brake torque they
  // were given.
  currentbreakForce = isBreaking ? breakForce : 0;
  ApplyBreaking();
}

void CarController::ApplyBreaking() {
  for (const auto* ref : {&frontRightWheelCollider, &frontLeftWheelCollider, &rearLeftWheelCollider, &rearRightWheelCollider})
    if (WheelCollider* w = ref->get()) w->brakeTorque = currentbreakForce;
}

void CarController::HandleSteering() {
  // The sign of the input picks the side: a maxSteerAngle of 30 with input -0.5 gives -15 degrees.
  currentSteerAngle = maxSteerAngle * horizontalInput;
  if (WheelCollider* w = frontLeftWheelCollider.get()) w->steerAngle = currentSteerAngle;
  if (WheelCollider* w = frontRightWheelCollider.get()) w->steerAngle = currentSteerAngle;
}

void CarController::UpdateWheels() {
  UpdateSingleWheel(frontLeftWheelCollider, frontLeftWheelTransform);
  UpdateSingleWheel(frontRightWheelCollider, frontRightWheelTransform);
  UpdateSingleWheel(rearRightWheelCollider, rearRightWheelTransform);
  UpdateSingleWheel(rearLeftWheelCollider, rearLeftWheelTransform);
}

void CarController::UpdateSingleWheel(const ComponentRef<WheelCollider>& wheelCollider, const ObjectRef& wheelTransform) {
  const WheelCollider* w = wheelCollider.get();
  GameObject* visible = wheelTransform.get();
  // Both ends are needed, so a half-set pair leaves its visible wheel untouched. The pose
  // variables below have no value until GetWorldPose fills them.
  if (!w || !visible) return;
  glm::vec3 pos;
  glm::quat rot;
  w->GetWorldPose(pos, rot);
  visible->transform().setRotation(rot);
  visible->transform().setPosition(pos);
}

}  // namespace kb
