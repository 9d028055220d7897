#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// An image of the UI model showing a sprite (a resource name, or "" for a plain panel).
class Image : public Component {
 public:
  static void describe(TypeBuilder<Image>& t);
  std::string sprite;
  glm::vec4 color{1, 1, 1, 1};
};

}  // namespace kb
