/*
 * Connects the on-screen controls to the player at start, then works out from the scene in each
 * unpaused frame which controls to show and what the interaction button says. It keeps no walking
 * or driving state of its own: update asks the car's controller, so a switch made by PlayerCarRig
 * shows at the next update. The pickup found in start serves both the prompt and the press.
 */
#include "player/player_controls.hpp"

#include "items/object_pickup.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "player/walking_rig.hpp"
#include "player/car_controller.hpp"
#include "player/player_car_rig.hpp"
#include "story/game_language.hpp"

namespace kb {

KB_COMPONENT(PlayerControls);

void PlayerControls::describe(TypeBuilder<PlayerControls>& t) {
  t.field("joystick", &PlayerControls::joystick)
      .field("touchPad", &PlayerControls::touchPad)
      .field("interactButton", &PlayerControls::interactButton)
      .field("promptText", &PlayerControls::promptText)
      .field("walkControls", &PlayerControls::walkControls)
      .field("carControls", &PlayerControls::carControls)
      .method("Interact", &PlayerControls::Interact)
      .method("GetOut", &PlayerControls::GetOut);
}

namespace {

// Tries PlayerRig before PlayerArmature, and on each the object itself before its children. The
// first match wins; null means neither has the component.
template <class T>
T* findUnderPlayer(Engine& engine) {
  for (const char* name : {"PlayerRig", "PlayerArmature"})
    if (GameObject* o = engine.findAny(name))
      if (T* c = o->getComponent<T>() ? o->getComponent<T>() : o->getComponentInChildren<T>(true)) return c;
  return nullptr;
}

}  // namespace

void PlayerControls::start() {
  if (WalkingRig* rig = findUnderPlayer<WalkingRig>(engine())) {
    // Only references that are set are handed over, so an unset one leaves the rig's own control
    // in place.
    if (joystick) rig->joystick = joystick.get();
    if (touchPad) rig->touchPad = touchPad.get();
  } else {
    Log::warning("PlayerControls on '" + gameObject().name() + "': no WalkingRig under PlayerRig or PlayerArmature");
  }
  GameObject* sensor = engine().findAny("PlayerSensor");
  ObjectPickup* pickup = sensor ? sensor->getComponent<ObjectPickup>() : nullptr;
  pickup_ = pickup ? pickup : findUnderPlayer<ObjectPickup>(engine());
  if (!pickup_) Log::warning("PlayerControls on '" + gameObject().name() + "': no ObjectPickup on the player");
}

std::string PlayerControls::prompt(const ObjectPickup& pickup) {
  // Holding something outranks the rest: with an item in hand beside the car the prompt is "Drop",
  // not "Get in the car".
  if (pickup.iHaveSomething) return "Drop";
  if (pickup.whatCanIPickup.alive() || pickup.whatCanICollect.alive()) return "Pick up";
  if (!pickup.sceneToGo.empty()) return "Open the door";
  if (pickup.enterableCar.alive()) return "Get in the car";
  return "";
}

bool PlayerControls::driving() const {
  GameObject* car = engine().find("Car");
  const CarController* controller = car ? car->getComponent<CarController>() : nullptr;
  // No car, or a car without a controller, counts as walking.
  return controller && controller->controllable;
}

void PlayerControls::show(const ObjectRef& object, bool visible) {
  // Acts only on a change, so setActive is not called every frame for a state that already holds.
  if (GameObject* o = object.get(); o && o->activeSelf() != visible) o->setActive(visible);
}

void PlayerControls::update() {
  if (engine().timeScale() == 0) return;
  const bool inCar = driving();
  show(walkControls, !inCar);
  show(carControls, inCar);
  const ObjectPickup* pickup = pickup_.get();
  // An empty text both hides the button and blanks the label.
  const std::string text = !inCar && pickup && pickup->isActiveAndEnabled() ? prompt(*pickup) : std::string();
  show(interactButton, !text.empty());
  if (Text* label = promptText.get()) {
    // Read every frame, so a language chosen meanwhile shows at once.
    const std::string& shown = GameLanguage::gl && !text.empty() ? GameLanguage::gl->translate(text) : text;
    if (label->text != shown) label->text = shown;
  }
  // Interact does not check for driving itself; this return keeps the keys from reaching the
  // pickup at the wheel.
  if (inCar) return;
  for (const char* key : kInteractKeys)
    if (engine().input().keyDown(key)) {
      Interact();
      // Both keys going down in one frame count as one press; without the break PickUpObject would
      // run twice.
      break;
    }
}

void PlayerControls::Interact() {
  ObjectPickup* pickup = pickup_.get();
  if (!pickup || !pickup->isActiveAndEnabled()) return;
  pickup->PickUpObject();
}

void PlayerControls::GetOut() {
  if (PlayerCarRig* rig = PlayerCarRig::instance) rig->DisableCar();
}

}  // namespace kb
