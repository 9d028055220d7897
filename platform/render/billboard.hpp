#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// A flat picture that always turns to face the camera (ghosts, glows), centred on its
/// object and scaled by the object's scale. It is not lit but fades into the fog; pixels
/// whose alpha is almost zero are left out.
class Billboard : public Component {
 public:
  static void describe(TypeBuilder<Billboard>& t);

  /// Image resource; "" draws a plain rectangle of `color`.
  std::string texture;
  glm::vec4 color{1, 1, 1, 1};
  /// Width and height in world units before the object's scale.
  glm::vec2 size{1, 1};
  /// Turn about the vertical axis only, so a standing figure stays upright.
  bool upright = true;

  bool billboardEnabled() const { return enabled(); }
  void setBillboardEnabled(bool on) { setEnabled(on); }
};

}  // namespace kb
