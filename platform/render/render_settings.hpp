#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// How a scene looks as a whole: the colour behind everything, ambient light and distance
/// fog. The first active RenderSettings in scene order applies; without one the defaults
/// below do (no fog).
class RenderSettings : public Component {
 public:
  enum class FogMode { Linear, Exponential, ExponentialSquared };

  static void describe(TypeBuilder<RenderSettings>& t);

  glm::vec4 backgroundColor{0.05f, 0.05f, 0.07f, 1};
  /// Light that reaches every surface from all sides (r, g, b, alpha ignored).
  glm::vec4 ambientColor{0.2f, 0.2f, 0.2f, 1};
  bool fog = false;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1};
  /// "linear" (from fogStartDistance to fogEndDistance), "exponential" or
  /// "exponentialSquared" (by fogDensity).
  std::string fogMode = "linear";
  float fogDensity = 0.01f;
  float fogStartDistance = 0;
  float fogEndDistance = 300;

  /// The mode named by `fogMode`; an unknown name reads as linear.
  FogMode mode() const;
  bool fogModeKnown() const;
};

}  // namespace kb
