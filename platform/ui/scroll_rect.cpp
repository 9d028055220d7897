/*
 * Moves a content rectangle behind its viewport and pulls it back when it leaves a gap. Scrolling,
 * setting the normalized position and the late update all go through clamp, which arranges the
 * content's layout group before measuring. Rectangles are compared in screen pixels while
 * anchoredPosition is in UI units, so shifts are divided by the UI scale.
 */
#include "platform/ui/scroll_rect.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/ui/layout_group.hpp"

namespace kb {

KB_COMPONENT(ScrollRect);

void ScrollRect::describe(TypeBuilder<ScrollRect>& t) {
  t.field("content", &ScrollRect::content)
      .field("horizontal", &ScrollRect::horizontal)
      .field("vertical", &ScrollRect::vertical)
      .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                &ScrollRect::setVerticalNormalizedPosition)
      .method("ScrollBy", &ScrollRect::ScrollBy);
}

void ScrollRect::scrollBy(const glm::vec2& units) {
  RectTransform* c = content.get();
  if (!c) return;
  if (horizontal) c->anchoredPosition.x += units.x;
  if (vertical) c->anchoredPosition.y += units.y;
  clamp();
}

void ScrollRect::clamp() {
  RectTransform* c = content.get();
  const RectTransform* view = gameObject().getComponent<RectTransform>();
  if (!c || !view) return;
  // Lay the list out first, so its limits are this frame's.
  if (auto* group = c->gameObject().getComponent<VerticalLayoutGroup>()) group->arrange();
  if (auto* group = c->gameObject().getComponent<HorizontalLayoutGroup>()) group->arrange();
  const RectTransform::Rect v = view->screenRect(), r = c->screenRect();
  const float k = c->uiScale();
  if (vertical) {
    float shift = 0;  // pixels up
    // Content that fits is pinned to the top; otherwise a gap at the top or the bottom is closed.
    // With the view at 0 to 100 and the content at 30 to 330, the bottom gap gives a shift of -30.
    if (r.size.y <= v.size.y) shift = v.max().y - r.max().y;
    else if (r.max().y < v.max().y) shift = v.max().y - r.max().y;
    else if (r.min.y > v.min.y) shift = v.min.y - r.min.y;
    c->anchoredPosition.y += shift / k;
  }
  if (horizontal) {
    float shift = 0;  // pixels right
    // Same cases, but the left edge is where the list starts, so content that fits is pinned
    // there.
    if (r.size.x <= v.size.x) shift = v.min.x - r.min.x;
    else if (r.min.x > v.min.x) shift = v.min.x - r.min.x;
    else if (r.max().x < v.max().x) shift = v.max().x - r.max().x;
    c->anchoredPosition.x += shift / k;
  }
}

void ScrollRect::setVerticalNormalizedPosition(float position) {
  RectTransform* c = content.get();
  const RectTransform* view = gameObject().getComponent<RectTransform>();
  if (!c || !view) return;
  // Arranges the group first, so the height read below is current.
  clamp();
  const RectTransform::Rect v = view->screenRect(), r = c->screenRect();
  const float travel = r.size.y - v.size.y;
  if (travel <= 0) return;
  // Position 1 puts the bottom a full travel below the view's, which lines up the top edges. For a
  // view at 0 to 100 and content 300 tall, travel is 200 and 0.25 asks for a bottom at -50.
  const float want = v.min.y - std::clamp(position, 0.f, 1.f) * travel;  // the content's bottom edge
  c->anchoredPosition.y += (want - r.min.y) / c->uiScale();
}

float ScrollRect::verticalNormalizedPosition() const {
  const RectTransform* c = content.get();
  const RectTransform* view = gameObject().getComponent<RectTransform>();
  if (!c || !view) return 1;
  const RectTransform::Rect v = view->screenRect(), r = c->screenRect();
  const float travel = r.size.y - v.size.y;
  if (travel <= 0) return 1;
  // Inverse of the setter: a bottom at -50 with travel 200 reads 0.25. Nothing is arranged here,
  // so the result reflects the last layout.
  return std::clamp((v.min.y - r.min.y) / travel, 0.f, 1.f);
}

}  // namespace kb
