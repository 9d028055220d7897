#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// A text label of the UI model: its text and colour (r, g, b, a in 0..1).
class Text : public Component {
 public:
  static void describe(TypeBuilder<Text>& t);
  std::string text;
  glm::vec4 color{0.196f, 0.196f, 0.196f, 1};
  int fontSize = 14;
};

}  // namespace kb
