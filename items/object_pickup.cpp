/*
 * Turns trigger contacts into remembered targets and one press into actions on them.
 * onTriggerEnter and onTriggerExit fill and clear the public references and sceneToGo;
 * PickUpObject then runs four stages that each read their own target and do nothing when it is
 * unset. Collected items go to SimpleInventory, which the locked doors query, while GameManager
 * receives the current action, scene and start point. A missing store or manager ends or shortens
 * the stage instead of crashing it.
 */
#include "items/object_pickup.hpp"
#include "platform/audio/audio_source.hpp"

#include "core/car_boarding.hpp"
#include "core/game_manager.hpp"
#include "core/scene_init.hpp"
#include "items/show_if_collected.hpp"
#include "items/simple_inventory.hpp"
#include "platform/colliders.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/type_registry.hpp"
#include "story/game_language.hpp"

namespace kb {

KB_COMPONENT(ObjectPickup);

namespace {

// Without a GameLanguage instance the English text is shown unchanged.
std::string say(const std::string& english) { return GameLanguage::gl ? GameLanguage::gl->Say(english) : english; }

}  // namespace

void ObjectPickup::describe(TypeBuilder<ObjectPickup>& t) {
  t.field("whatCanIPickup", &ObjectPickup::whatCanIPickup)
      .field("whatCanICollect", &ObjectPickup::whatCanICollect)
      .field("playerRightHand", &ObjectPickup::playerRightHand)
      .field("dropOffPoint", &ObjectPickup::dropOffPoint)
      .field("enterableCar", &ObjectPickup::enterableCar)
      .field("sceneToGo", &ObjectPickup::sceneToGo)
      .field("iHaveSomething", &ObjectPickup::iHaveSomething)
      .method("PickUpObject", &ObjectPickup::PickUpObject)
      .method("UnlockUsingObject", &ObjectPickup::UnlockUsingObject);
}

const char* ObjectPickup::requiredItem(std::string_view door) {
  // The whole name must match: "Candi-StartPoint1" needs the "Silver Key", while
  // "Candi-StartPoint2" would count as an open door.
  for (const LockedDoor& d : kLockedDoors)
    if (door == d.door) return d.item;
  return nullptr;
}

void ObjectPickup::report(const std::string& what) const {
  Log::error("ObjectPickup on '" + gameObject().name() + "': " + what);
}

void ObjectPickup::notify(const std::string& text) const {
  if (GameManager* gm = GameManager::instance)
    gm->ShowNotification(text);
  else
    if (!GameManager::explainMissing(*this)) report("no GameManager; \"" + text + "\" not shown");
}

void ObjectPickup::onTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  if (o.compareTag("PickableObject")) {
    whatCanIPickup = o.ref();
    Log::info("It's pickable: " + o.name());
  }
  if (o.compareTag("CollectibleItem")) whatCanICollect = o.ref();
  if (o.compareTag("Door")) sceneToGo = o.name();
  if (o.compareTag("Car")) enterableCar = o.ref();
  // This contact acts at once and is saved immediately; it leaves no reference behind, so
  // onTriggerExit has nothing to clear for it.
  if (o.compareTag("ActionTrigger")) {
    if (GameManager* gm = GameManager::instance) {
      gm->currentAction = o.name();
      gm->SaveGameData();
    } else {
      if (!GameManager::explainMissing(*this)) report("no GameManager; action " + o.name() + " not recorded");
    }
  }
}

void ObjectPickup::onTriggerExit(Collider& other) {
  const GameObject& o = other.gameObject();
  if (o.compareTag("PickableObject")) {
    whatCanIPickup = ObjectRef();
    Log::info("I'm far away from pickable object.");
  }
  if (o.compareTag("CollectibleItem")) whatCanICollect = ObjectRef();
  if (o.compareTag("Door")) sceneToGo.clear();
  if (o.compareTag("Car")) enterableCar = ObjectRef();
}

void ObjectPickup::PickUpObject() {
  // Collecting comes before the door, so an item picked up by this press already counts when the
  // same press tries a locked door.
  carryOrDrop();
  collect();
  goThroughDoor();
  enterCar();
}

void ObjectPickup::carryOrDrop() {
  // The drop branch returns before the pickup code, so one press never both releases an object and
  // takes another.
  if (iHaveSomething) {
    iHaveSomething = false;
    GameObject* obj = carried_.get();
    // Copied before carried_ is reset, because the comparison at the end of the drop still needs
    // to know which object was in the hand.
    const ObjectRef carriedRef = carried_;
    carried_ = ObjectRef();
    if (!obj) return;  // destroyed while carried: nothing left to drop
    // Detach first: with no parent, the local position set below is a world position, which is
    // what the drop point supplies.
    obj->setParent(nullptr, true);
    if (GameObject* point = dropOffPoint.get())
      obj->transform().setLocalPosition(point->transform().position());
    else
      report("dropOffPoint is not set; dropped where it is");
    if (auto* body = obj->getComponent<Rigidbody>()) body->isKinematic = false;
    if (auto* box = obj->getComponent<BoxCollider>()) box->setColliderEnabled(true);
    // Its contact ended without an exit when its collider went off for the carry, so the
    // reference would outlive it: a later press would pick it up from anywhere. If it
    // lands within reach, its collider's new contact names it again.
    if (whatCanIPickup == carriedRef) whatCanIPickup = ObjectRef();
    return;
  }
  GameObject* obj = whatCanIPickup.get();
  if (!obj) {
    Log::info("I can't pick up anything.");
    return;
  }
  // Checked before the object is touched, so a missing hand leaves it in the scene with its
  // physics unchanged and iHaveSomething false.
  GameObject* hand = playerRightHand.get();
  if (!hand) {
    report("playerRightHand is not set; nothing carried");
    return;
  }
  // Parent first, since the scale and position that follow are relative to the hand; a zero offset
  // puts the object at the hand's origin.
  obj->setParent(hand, true);
  obj->transform().setLocalScale({1, 1, 1});
  obj->transform().setLocalPosition({0, 0, 0});
  if (auto* body = obj->getComponent<Rigidbody>())
    body->isKinematic = true;
  else
    report("'" + obj->name() + "' has no Rigidbody");
  if (auto* box = obj->getComponent<BoxCollider>()) box->setColliderEnabled(false);
  iHaveSomething = true;
  AudioSource::playOnce(engine(), kPickupClip);
  // The drop relies on this separate reference, because whatCanIPickup follows the contacts and
  // may name another object by then.
  carried_ = obj->ref();
}

void ObjectPickup::collect() {
  GameObject* item = whatCanICollect.get();
  // An item already marked for destruction is skipped, so a second press cannot add its name to
  // the store again.
  if (!item || item->destroyRequested()) return;
  SimpleInventory* inventory = SimpleInventory::require(*this);
  if (!inventory) return;  // without the store the item would be lost: leave it lying
  // Copied because the name is still needed for the marker, the notification and the key check
  // after the item has been given up for destruction.
  const std::string name = item->name();
  inventory->CollectObject(name, true);
  AudioSource::playOnce(engine(), kPickupClip);
  engine().destroy(item);
  whatCanICollect = ObjectRef();
  // Collecting "Silver Key" looks for "Silver Key-Collected". This must follow CollectObject,
  // since the marker reads the store again to decide what to show.
  if (GameObject* marker = engine().find(name + std::string(ShowIfCollected::kSuffix)))
    if (auto* show = marker->getComponent<ShowIfCollected>()) show->ReloadCollectedObject();
  notify(say("You've found the ") + say(name));
  // The car key also moves the story on, and the new action is saved at once; other items leave
  // currentAction alone.
  if (name == CarBoarding::kKeyItem) {
    if (GameManager* gm = GameManager::instance) {
      gm->currentAction = "KamarKosan-Action2";
      gm->SaveGameData();
    }
  }
}

void ObjectPickup::goThroughDoor() {
  if (sceneToGo.empty()) return;
  // Locked doors leave here, so the start point parsing below applies to open doors only.
  if (const char* item = requiredItem(sceneToGo)) {
    UnlockUsingObject(item);
    return;
  }
  // Without a dash, find gives npos and substr returns the whole name as the scene.
  const std::size_t dash = sceneToGo.find('-');
  const std::string scene = sceneToGo.substr(0, dash);
  // A door to a scene without a file: the load fails (logged) and the player stays where
  // they are, not behind a loading overlay and not with the missing scene recorded.
  if (!engine().resources().scenePath(scene)) {
    engine().loadScene(scene);
    return;
  }
  AudioSource::playOnce(engine(), kDoorOpenClip);
  if (GameObject* init = engine().find("SceneInit"))
    if (auto* entry = init->getComponent<SceneInit>())
      if (GameObject* overlay = entry->sceneLoadingOverlay.get()) overlay->setActive(true);
  GameManager* gm = GameManager::instance;
  if (gm) {
    gm->currentScene = scene;
    if (dash != std::string::npos) {
      const std::size_t end = sceneToGo.find('-', dash + 1);
      // Takes the text between the first two dashes, or up to the end when there is one dash. For
      // "Candi-StartPoint2-x", dash is 5 and end is 17, so 11 characters give "StartPoint2".
      gm->currentStartPoint = sceneToGo.substr(dash + 1, end == std::string::npos ? std::string::npos : end - dash - 1);
    }
  } else {
    if (!GameManager::explainMissing(*this)) report("no GameManager; the door's scene and start point are not recorded");
  }
  engine().loadScene(scene);
}

// The argument only decides whether the door opens; the destination still comes from sceneToGo,
// which must name the touched door. "RumahTambalBan-StartPoint1" loads "RumahTambalBan", and the
// start point part is not recorded.
void ObjectPickup::UnlockUsingObject(const std::string& requiredObject) {
  SimpleInventory* inventory = SimpleInventory::require(*this);
  if (!inventory) return;
  if (inventory->IsCollected(requiredObject)) {
    const std::string scene = sceneToGo.substr(0, sceneToGo.find('-'));
    // Tested before the sound and the recording, so a destination without a file changes neither.
    if (!engine().resources().scenePath(scene)) {
      engine().loadScene(scene);
      return;
    }
    AudioSource::playOnce(engine(), kDoorOpenClip);
    if (GameManager* gm = GameManager::instance)
      gm->currentScene = scene;
    else
      if (!GameManager::explainMissing(*this)) report("no GameManager; the door's scene is not recorded");
    engine().loadScene(scene);
    return;
  }
  AudioSource::playOnce(engine(), kDoorLockedClip);
  notify(say("You need to get the ") + say(requiredObject) + say(" to enter this door."));
}

void ObjectPickup::enterCar() {
  GameObject* car = enterableCar.get();
  if (!car) return;
  Log::info("I'm entering this car.");
  if (auto* rig = car->getComponent<CarBoarding>())
    rig->ActivateCar();
  else
    report("'" + car->name() + "' has no PlayerCarRig");
}

}  // namespace kb
