#pragma once
#include <glm/glm.hpp>

#include "platform/type_registry.hpp"

namespace kb {

class GameObject;

/// How the screen-space UI below its object is scaled to the screen. The UI is authored in
/// units of a screen of `referenceResolution`; one unit is `factor(screen)` screen pixels,
/// where the factor follows the screen's width (`matchWidthOrHeight` 0), its height (1) or
/// a blend between the two (taken on a logarithmic scale, so 0.5 is the geometric mean of
/// the width and height ratios). Positions, sizes, font sizes, spacings and paddings of
/// the UI are all in these units, so a layout keeps its share of the screen whatever the
/// window size and whatever render resolution the graphics quality sets.
///
/// A UI object without a CanvasScaler on itself or an ancestor uses the defaults below.
class CanvasScaler : public Component {
 public:
  static void describe(TypeBuilder<CanvasScaler>& t);
  static constexpr glm::vec2 kDefaultReference{1920, 1080};
  static constexpr float kDefaultMatch = 1;

  glm::vec2 referenceResolution = kDefaultReference;
  float matchWidthOrHeight = kDefaultMatch;

  /// Screen pixels per UI unit on a screen of `screen` pixels.
  float factor(const glm::vec2& screen) const;
  static float factor(const glm::vec2& screen, const glm::vec2& reference, float match);
  /// The factor that applies to `object`: its own or its nearest ancestor's enabled
  /// CanvasScaler, else the defaults, on the engine's screen.
  static float factorFor(const GameObject& object);
};

}  // namespace kb
