#pragma once
#include <glm/glm.hpp>

#include "platform/component.hpp"

namespace kb {

/// Moves its object at a constant velocity in world axes (units per second), every frame.
class Movement : public Component {
 public:
  static void describe(TypeBuilder<Movement>& t);
  glm::vec3 movementVector{0};

 protected:
  void update() override;
};

}  // namespace kb
