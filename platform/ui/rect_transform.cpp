/*
 * Computes where a rectangle lies on the screen from its anchors, pivot and UI-unit offsets.
 * Nothing is cached: each query recurses through the parent rectangles, so edits show at once but
 * deep trees cost more. A caller that already has the parent's rectangle and scale can use
 * layoutIn instead.
 */
#include "platform/type_registry.hpp"
#include "platform/ui/rect_transform.hpp"

#include "platform/engine.hpp"
#include "platform/ui/canvas_scaler.hpp"
#include "platform/ui/screen.hpp"

namespace kb {

KB_COMPONENT(RectTransform);

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
  t.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta)
      .field("pivot", &RectTransform::pivot);
}

RectTransform::Rect RectTransform::parentRect() const {
  GameObject* parent = gameObject().parent();
  if (const RectTransform* p = parent ? parent->getComponent<RectTransform>() : nullptr) return p->screenRect();
  // The recursion ends at the first parent without a RectTransform, even if an object further up
  // has one.
  return Rect{{0, 0}, screenSize(engine().device())};
}

RectTransform::Rect RectTransform::layout(glm::vec2* pivotPoint) const {
  return layoutIn(parentRect(), CanvasScaler::factorFor(gameObject()), pivotPoint);
}

RectTransform::Rect RectTransform::layoutIn(const Rect& parent, float k, glm::vec2* pivotPoint) const {
  const glm::vec2 boxMin = parent.min + parent.size * anchorMin;
  const glm::vec2 boxSize = parent.size * (anchorMax - anchorMin);
  const glm::vec2 pivotAt = boxMin + boxSize * pivot + anchoredPosition * k;
  const glm::vec2 size = boxSize + sizeDelta * k;
  if (pivotPoint) *pivotPoint = pivotAt;
  // Size spreads around the fixed pivot point. In a parent 200 wide from 0, anchors 0 and 1, pivot
  // 0.5, sizeDelta -20 and k 2 give pivot 100, size 160 and min 20.
  return Rect{pivotAt - size * pivot, size};
}

RectTransform::Rect RectTransform::screenRect() const { return layout(nullptr); }

float RectTransform::uiScale() const { return CanvasScaler::factorFor(gameObject()); }

glm::vec2 RectTransform::pivotScreenPoint() const {
  // Needs no initial value, since layoutIn fills any non-null pointer.
  glm::vec2 p;
  layout(&p);
  return p;
}

bool RectTransform::screenPointToLocalPoint(const glm::vec2& screenPoint, glm::vec2& localPoint) const {
  localPoint = (screenPoint - pivotScreenPoint()) / uiScale();
  return true;
}

}  // namespace kb
