#pragma once
#include "platform/component.hpp"

namespace kb {

/// Spins its object every physics step by fixed angles about its own axes (degrees per
/// step; the frame time does not enter).
class RotatingWheel : public Component {
 public:
  static void describe(TypeBuilder<RotatingWheel>& t);
  float RotationSpeedX = 0;
  float RotationSpeedY = 0;
  float RotationSpeedZ = 0;

 protected:
  void fixedUpdate() override;
};

}  // namespace kb
