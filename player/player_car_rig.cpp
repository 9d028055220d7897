/*
 * Switches the scene between walking and driving by toggling the canvas, the camera and the
 * walking rig and by flipping flags on components of the object named "Car". ActivateCar and
 * DisableCar mirror each other, share saveCarPose and setDetection, and look the car up anew on
 * each call instead of keeping a pointer. start has to run first: it fills in the two player
 * references and hides the driving view that boarding shows.
 */
#include "player/player_car_rig.hpp"

#include "core/game_manager.hpp"
#include "core/item_store.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"
#include "player/car_controller.hpp"
#include "player/car_pose.hpp"
#include "story/game_language.hpp"
#include "story/jumpscare_detector.hpp"

namespace kb {

KB_COMPONENT(PlayerCarRig);

void PlayerCarRig::describe(TypeBuilder<PlayerCarRig>& t) {
  t.field("carCanvas", &PlayerCarRig::carCanvas)
      .field("carCamera", &PlayerCarRig::carCamera)
      .field("getOutPoint", &PlayerCarRig::getOutPoint)
      .field("playerThirdPerson", &PlayerCarRig::playerThirdPerson)
      .field("playerCapsule", &PlayerCarRig::playerCapsule)
      .field("startWithCar", &PlayerCarRig::startWithCar)
      .method("ActivateCar", &PlayerCarRig::ActivateCar)
      .method("DisableCar", &PlayerCarRig::DisableCar)
      .method("OpenScene", &PlayerCarRig::OpenScene);
}

namespace {

void setActive(const ObjectRef& ref, bool on) {
  if (GameObject* o = ref.get()) o->setActive(on);
}

}  // namespace

void PlayerCarRig::report(const std::string& what) const {
  Log::error("PlayerCarRig on '" + gameObject().name() + "': " + what);
}

void PlayerCarRig::start() {
  instance = this;
  // The lookups by name replace whatever the scene data put into these two registered fields.
  playerThirdPerson = ObjectRef(engine().find("PlayerRig"));
  playerCapsule = ObjectRef(engine().find("PlayerArmature"));
  setActive(carCanvas, false);
  setActive(carCamera, false);
  if (startWithCar) startRoutine(StartWithPlayerInTheCar());
}

void PlayerCarRig::onDestroy() {
  // Clears the pointer only while it is still this rig's: if another rig has started meanwhile and
  // published itself, its pointer must survive.
  if (instance == this) instance = nullptr;
}

Routine PlayerCarRig::StartWithPlayerInTheCar() {
  co_await WaitSeconds{kStartWithCarDelay};
  ActivateCar();
}

void PlayerCarRig::ActivateCar() {
  ItemStore* inventory = ItemStore::require(*this);
  if (!inventory) return;
  // A start with startWithCar passes this check too, so it also needs the key. Nothing has been
  // switched yet at this point, so returning leaves the player walking as before.
  if (!inventory->IsCollected(kKeyItem)) {
    const std::string text = "You need Angkot Key to enter the car.";
    if (GameManager* gm = GameManager::instance)
      gm->ShowNotification(GameLanguage::gl ? GameLanguage::gl->Say(text) : text);
    else
      if (!GameManager::explainMissing(*this)) report("no GameManager; \"" + text + "\" not shown");
    return;
  }
  GameObject* car = engine().find("Car");
  if (car) {
    if (auto* controller = car->getComponent<CarController>())
      controller->controllable = true;
    else
      report("'Car' has no CarController; it cannot be driven");
    saveCarPose(*car);
  } else {
    report("no 'Car' in the scene");
  }
  // Runs without a car as well: the steps that need one are skipped, the change of view is not.
  setActive(carCanvas, true);
  setActive(carCamera, true);
  setActive(playerThirdPerson, false);
  if (GameObject* kunti = engine().find("KuntiKayang")) engine().destroy(kunti);
  if (car) setDetection(*car, true);
}

void PlayerCarRig::DisableCar() {
  setActive(carCanvas, false);
  setActive(carCamera, false);
  setActive(playerThirdPerson, true);
  if (GameObject* body = playerCapsule.get()) {
    if (GameObject* point = getOutPoint.get())
      body->transform().setPosition(point->transform().position());
    else
      report("getOutPoint is not set; the player stays where it was");
  }
  // The walking view is already back by now, so a missing car ends the call here without leaving
  // the player stuck in the driving view.
  GameObject* car = engine().find("Car");
  if (!car) {
    report("no 'Car' in the scene");
    return;
  }
  if (auto* controller = car->getComponent<CarController>()) controller->controllable = false;
  saveCarPose(*car);
  setDetection(*car, false);
}

void PlayerCarRig::OpenScene(const std::string& sn) { engine().loadScene(sn); }

void PlayerCarRig::saveCarPose(GameObject& car) {
  GameManager* gm = GameManager::instance;
  if (!gm) {
    // The rig's own error line is written only when explainMissing returns false.
    if (!GameManager::explainMissing(*this)) report("no GameManager; the car pose is not saved");
    return;
  }
  gm->angkotPos = CarPose::of(car.transform()).text();
  gm->SaveGameData();
}

void PlayerCarRig::setDetection(GameObject& car, bool on) {
  if (auto* detector = car.getComponent<JumpscareDetector>())
    detector->detectionActive = on;
  else
    report("'Car' has no JumpscareDetector");
}

}  // namespace kb
