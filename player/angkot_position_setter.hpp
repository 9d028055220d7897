#pragma once
#include "platform/component.hpp"

namespace kb {

/// Presets the saved car pose on start: `GameManager.angkotPos` = ax, ay, az and yaw "0",
/// saved at once. It moves nothing; the car takes the pose at the next entry of a scene
/// with an AngkotPositioner.
class AngkotPositionSetter : public Component {
 public:
  static void describe(TypeBuilder<AngkotPositionSetter>& t);
  float ax = 0;
  float ay = 0;
  float az = 0;

 protected:
  void start() override;
};

}  // namespace kb
