#pragma once
#include <glm/glm.hpp>

#include "platform/type_registry.hpp"

namespace kb {

/// The on-screen touch pad: a drag on it turns the view. Axis speeds scale the drag.
class TouchPad : public Component {
 public:
  static void describe(TypeBuilder<TouchPad>& t);
  /// The view turn of this frame: the drag scaled by the axis speeds.
  glm::vec2 look() const { return {drag.x * horizontalAxisSpeed, drag.y * verticalAxisSpeed}; }
  float horizontalAxisSpeed = 1;
  float verticalAxisSpeed = 1;
  glm::vec2 drag{0};
};

/// The on-screen joystick: a thumb position in [-1, 1] on both axes.
class Joystick : public Component {
 public:
  static void describe(TypeBuilder<Joystick>& t);
  float horizontalAxisSpeed = 1;
  float verticalAxisSpeed = 1;
  glm::vec2 value{0};
};

}  // namespace kb
