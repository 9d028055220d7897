#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// A text label of the UI model: its text, colour (r, g, b, a in 0..1) and size in UI units.
/// The default look reads on the game's dark scenes and on light pictures alike: an
/// off-white face 26 units high (a fortieth of the screen's height) with a dark drop shadow `shadowDistance` UI units down and right (a
/// shadow colour of alpha 0 turns it off). A label never takes the pointer: a press on it
/// goes to whatever lies below (its button, the panel behind it).
class Text : public Component {
 public:
  static void describe(TypeBuilder<Text>& t);
  static constexpr glm::vec4 kDefaultColor{0.96f, 0.95f, 0.92f, 1};
  static constexpr glm::vec4 kDefaultShadow{0, 0, 0, 0.8f};
  std::string text;
  glm::vec4 color = kDefaultColor;
  int fontSize = 26;
  glm::vec4 shadowColor = kDefaultShadow;
  glm::vec2 shadowDistance{2, -2};
};

}  // namespace kb
