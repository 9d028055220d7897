#pragma once
#include "core/car_boarding.hpp"
#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// Boarding and leaving the car. It sits on the car's entry trigger (tagged "Car"). Boarding
/// needs the item "Angkot Key": it makes the car ("Car") controllable, saves its pose, shows
/// the driving controls and the car camera, hides the walking rig ("PlayerRig") and arms the
/// car's JumpscareDetector. Leaving reverses that and puts the player's body
/// ("PlayerArmature") at `getOutPoint`. Every switch saves the car pose in
/// `GameManager.angkotPos` (see CarPose).
///
/// On start it publishes itself in `instance`, hides the driving controls and the car
/// camera and, with `startWithCar`, boards 2 s later. Missing pieces (the car, its
/// components, the game state, the inventory store) are logged and only what needs them is
/// skipped.
class PlayerCarRig : public Component, public CarBoarding {
 public:
  static void describe(TypeBuilder<PlayerCarRig>& t);
  ObjectRef carCanvas;
  ObjectRef carCamera;
  ObjectRef getOutPoint;
  ObjectRef playerThirdPerson;
  ObjectRef playerCapsule;
  bool startWithCar = false;

  static inline PlayerCarRig* instance = nullptr;

  void ActivateCar() override;
  void DisableCar();
  void OpenScene(const std::string& sn);

  static constexpr double kStartWithCarDelay = 2;

 protected:
  void start() override;
  void onDestroy() override;

 private:
  Routine StartWithPlayerInTheCar();
  /// Saves the car's pose in the game state; false (logged) without a game state.
  void saveCarPose(GameObject& car);
  void setDetection(GameObject& car, bool on);
  void report(const std::string& what) const;
};

}  // namespace kb
