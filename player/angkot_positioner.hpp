#pragma once
#include "platform/component.hpp"

namespace kb {

/// Puts the car ("Car") back where it was saved: 3.5 s after the scene starts, it reads
/// `GameManager.angkotPos` (see CarPose) and moves the car there, 2 units above the saved
/// height so that it drops onto the ground, upright at the saved yaw. The scene
/// "PatungPenari" never does. A pose text that does not parse is logged and the car stays
/// where the scene put it.
class AngkotPositioner : public Component {
 public:
  static void describe(TypeBuilder<AngkotPositioner>& t);

  static constexpr double kDelay = 3.5;
  static constexpr float kDropHeight = 2;

 protected:
  void start() override;

 private:
  Routine PositionTheCar();
};

}  // namespace kb
