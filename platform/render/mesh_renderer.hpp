#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// Draws a mesh at its object's transform: a built-in primitive ("box", "plane",
/// "cylinder", "sphere", "capsule", "quad") or a glTF model from the resources
/// (resources/NAME.glb or NAME.gltf). The material is a colour times an optional texture
/// (an image resource, NAME.png or NAME.jpg), lit by the scene's lights, plus an emission
/// colour that shows without light. A colour with alpha below 1 is drawn blended.
class MeshRenderer : public Component {
 public:
  static void describe(TypeBuilder<MeshRenderer>& t);

  std::string mesh = "box";
  glm::vec4 color{1, 1, 1, 1};
  /// Image resource multiplied with the colour; "" for none (a glTF model keeps its own).
  std::string texture;
  /// Texture repeats across the surface (u, v).
  glm::vec2 tiling{1, 1};
  /// Light the surface gives off by itself (r, g, b), e.g. a lamp's glass.
  glm::vec3 emission{0, 0, 0};
  /// The object never moves: it is merged with other static meshes of the same material
  /// into one draw. Moving it anyway rebuilds the merged meshes.
  bool isStatic = false;

  bool rendererEnabled() const { return enabled(); }
  void setRendererEnabled(bool on) { setEnabled(on); }
};

}  // namespace kb
