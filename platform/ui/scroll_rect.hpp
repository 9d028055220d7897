#pragma once
#include <glm/glm.hpp>

#include "platform/component_ref.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/rect_transform.hpp"

namespace kb {

/// A scroll view: its own rectangle is the viewport, `content` (a RectTransform below it,
/// usually with a fitting layout group) the list that moves inside. Children of the view are
/// drawn and take the pointer only inside the viewport. A drag that starts on the view (also
/// on a button of the list, once it has moved a few units) moves the content with the
/// pointer; the mouse wheel moves it `scrollSensitivity` units per notch. The content is kept
/// covering the viewport: it cannot be pulled past its first or last row, and a list shorter
/// than the view stays at its top (left) edge.
class ScrollRect : public Component {
 public:
  static void describe(TypeBuilder<ScrollRect>& t);
  ComponentRef<RectTransform> content;
  bool horizontal = false;
  bool vertical = true;
  float scrollSensitivity = 60;

  /// Moves the content by `units` (UI units, y up), on the axes that scroll, then clamps.
  void scrollBy(const glm::vec2& units);
  /// Where the list stands: 1 at its top, 0 at its bottom (1 when it fits the view).
  float verticalNormalizedPosition() const;
  void setVerticalNormalizedPosition(float position);
  /// scrollBy for scene events and scripts: `units` up (negative: down).
  void ScrollBy(float units) { scrollBy({0, units}); }
  /// Lays out the content's group and keeps the content within its limits.
  void clamp();

 protected:
  void lateUpdate() override { clamp(); }
};

}  // namespace kb
