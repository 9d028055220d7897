#pragma once
#include "platform/component.hpp"
#include "platform/component_ref.hpp"
#include "platform/object_ref.hpp"
#include "platform/ui/touch_controls.hpp"

namespace kb {

class CharacterController;

/// The walking player: moves the CharacterController on its own object with the on-screen
/// joystick or the "Horizontal" / "Vertical" axes (whichever is pushed further), relative to
/// where the object faces, and turns with the touch pad (a mouse on the desktop drives the
/// pad's drag). Yaw turns the object, pitch the optional `cameraPivot`.
///
/// Movement and gravity run in the physics step; turning runs every frame from the pad's
/// drag of that frame.
///
/// Footsteps: every `kStepLength` metres walked on the ground plays `kFootstepClip`.
class WalkingRig : public Component {
 public:
  static void describe(TypeBuilder<WalkingRig>& t);

  /// Metres per second at full input.
  float moveSpeed = 2.5f;
  /// Degrees turned per unit of the pad's look (its drag times its axis speeds).
  float degreesPerLook = 0.02f;
  /// Metres per second squared, pulling the rig down between landings.
  float gravity = 9.81f;
  /// Degrees the camera pivot may look down (negative) and up.
  float minPitch = -60;
  float maxPitch = 60;
  /// The on-screen controls it reads; either may be missing.
  ComponentRef<Joystick> joystick;
  ComponentRef<TouchPad> touchPad;
  /// Pitched by the pad (usually the camera's parent); optional.
  ObjectRef cameraPivot;

  /// The move input of this step, in [-1, 1] on both axes (x to the right, y forward).
  glm::vec2 moveInput() const;
  float pitch() const { return pitch_; }
  static constexpr float kStepLength = 0.7f;
  static constexpr float kFallingSpeed = 1.5f;  // m/s down: falling, no steps
  static constexpr const char* kFootstepClip = "sounds/footstep.ogg";

 protected:
  void start() override;
  void fixedUpdate() override;
  void update() override;

 private:
  CharacterController* controller_ = nullptr;
  float fallSpeed_ = 0;
  float pitch_ = 0;
  float stepDistance_ = 0;  // walked on the ground since the last step was heard
};

}  // namespace kb
