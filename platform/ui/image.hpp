#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// An image of the UI model showing a sprite (a resource name, or "" for a plain panel).
/// An image takes the pointer where it lies, so a panel blocks what is below it, unless
/// `raycastTarget` is off (decorations over play: markers, frames, overlays to look through).
class Image : public Component {
 public:
  static void describe(TypeBuilder<Image>& t);
  std::string sprite;
  glm::vec4 color{1, 1, 1, 1};
  bool raycastTarget = true;
};

}  // namespace kb
