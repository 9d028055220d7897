#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// A light source. Directional lights shine along the object's forward (+Z) from
/// infinitely far away; point lights shine all around from the object's position and
/// fade to nothing at `range`; spot lights are point lights limited to a cone of
/// `spotAngle` degrees (the full opening) around the object's forward.
class Light : public Component {
 public:
  enum class Kind { Directional, Point, Spot };
  enum class Shadows { None, Hard, Soft };

  static void describe(TypeBuilder<Light>& t);

  /// "directional", "point" or "spot" (named so because "type" names the component in
  /// scene data).
  std::string lightType = "point";
  glm::vec4 color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;
  /// Whether a spot light casts shadows: "none", "hard" (sharp edges) or "soft" (edges
  /// blurred over a few texels of the shadow map). Other kinds ignore it.
  std::string shadows = "none";

  /// The kind named by `lightType`; an unknown name reads as a point light (the renderer logs it).
  Kind kind() const;
  /// True when `lightType` names a known kind.
  bool typeKnown() const;
  /// The mode named by `shadows`; an unknown name reads as none (the renderer logs it).
  Shadows shadowMode() const;
  bool shadowsKnown() const;

  bool lightEnabled() const { return enabled(); }
  void setLightEnabled(bool on) { setEnabled(on); }
};

}  // namespace kb
