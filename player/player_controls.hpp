#pragma once
#include <string>

#include "platform/component_ref.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/touch_controls.hpp"

namespace kb {

class ObjectPickup;
class WalkingRig;

/// The player's on-screen controls in play, placed by the template "PlayerControls".
///
/// On start it hands its joystick and touch pad to the scene's walking rig (the WalkingRig
/// under "PlayerRig" or "PlayerArmature") and finds the player's ObjectPickup (on
/// "PlayerSensor", else anywhere under the player). Every frame:
///   - walking: the walking controls show; the interaction button shows, with its prompt,
///     only while something is in reach (see prompt()); E or the gamepad's X presses it;
///   - driving ("Car"'s CarController is controllable): the car controls show instead, the
///     walking controls and the interaction button hide.
/// While the game is paused (time scale 0) it neither changes the controls nor presses.
class PlayerControls : public Component {
 public:
  static void describe(TypeBuilder<PlayerControls>& t);
  ComponentRef<Joystick> joystick;
  ComponentRef<TouchPad> touchPad;
  /// The interaction button (the hand) and the label that tells what it will do.
  ObjectRef interactButton;
  ComponentRef<Text> promptText;
  ObjectRef walkControls;
  ObjectRef carControls;

  /// The press of the interaction button: ObjectPickup's PickUpObject.
  void Interact();
  /// Leaves the car (PlayerCarRig's DisableCar of the current scene).
  void GetOut();

  /// The English prompt for what `pickup` can do now, in the order the press acts:
  /// "Drop", "Pick up", "Open the door", "Get in the car"; empty when nothing is in reach.
  static std::string prompt(const ObjectPickup& pickup);
  static constexpr const char* kInteractKeys[] = {"E", "GamepadX"};

 protected:
  void start() override;
  void update() override;

 private:
  bool driving() const;
  void show(const ObjectRef& object, bool visible);

  ComponentRef<ObjectPickup> pickup_;
};

}  // namespace kb
