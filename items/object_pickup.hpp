#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// The player's interaction. It sits on the player's sensor trigger and remembers, from the
/// trigger contacts, what the player touches: something to carry ("PickableObject"), an
/// item to collect ("CollectibleItem"), a door ("Door", named after its destination) and
/// the car's entry ("Car"); touching an "ActionTrigger" records the story's next action at
/// once. The press (PickUpObject) then carries or drops, collects, goes through the door
/// and boards the car, each stage that applies, in that order.
///
/// Doors: four names need a collected item (see kLockedDoors); every other door is open
/// and named "Scene-StartPoint" (the start point in the next scene) or just "Scene" (the
/// player keeps the current start point, as after a locked door).
///
/// Carrying: the object is attached to `playerRightHand` with its rigid body kinematic and
/// its box collider off. The press that drops always releases the object in the hand, even
/// when the contacts have meanwhile cleared or replaced `whatCanIPickup`, and forgets it as
/// something to carry until it is touched again.
///
/// Sounds: picking up or collecting plays kPickupClip, going through a door kDoorOpenClip
/// and a locked door that stays shut kDoorLockedClip.
class ObjectPickup : public Component {
 public:
  static constexpr const char* kPickupClip = "sounds/pickup.ogg";
  static constexpr const char* kDoorOpenClip = "sounds/door-open.ogg";
  static constexpr const char* kDoorLockedClip = "sounds/door-locked.ogg";
  static void describe(TypeBuilder<ObjectPickup>& t);
  ObjectRef whatCanIPickup;
  ObjectRef whatCanICollect;
  ObjectRef playerRightHand;
  ObjectRef dropOffPoint;
  ObjectRef enterableCar;
  /// The name of the door being touched; empty when none is.
  std::string sceneToGo;
  bool iHaveSomething = false;

  /// The press.
  void PickUpObject();
  /// Goes through the touched door when `requiredObject` has been collected.
  void UnlockUsingObject(const std::string& requiredObject);

  struct LockedDoor {
    const char* door;
    const char* item;
  };
  static constexpr LockedDoor kLockedDoors[] = {{"CarDriving", "Important Key 2"},
                                                {"RumahTambalBan-StartPoint1", "Crowbar"},
                                                {"Candi-StartPoint1", "Silver Key"},
                                                {"Dialog17-StartPoint1", "Golden Coin"}};
  /// The item that opens `door`, or null for an open door.
  static const char* requiredItem(std::string_view door);

 protected:
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 private:
  void carryOrDrop();
  void collect();
  void goThroughDoor();
  void enterCar();
  void notify(const std::string& text) const;
  void report(const std::string& what) const;

  ObjectRef carried_;
};

}  // namespace kb
