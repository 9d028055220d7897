/*
 * Lines up child rectangles by writing their anchors, offsets and, if asked, sizes, then
 * optionally resizes the group to fit them. One routine serves both directions through an axis
 * index. ScrollRect also calls it directly before measuring its content.
 */
#include "platform/ui/layout_group.hpp"

#include "platform/engine.hpp"
#include "platform/ui/rect_transform.hpp"

namespace kb {

KB_COMPONENT(VerticalLayoutGroup);
KB_COMPONENT(HorizontalLayoutGroup);

void LayoutGroup::arrange() {
  // Along the line: vertical runs down from the top edge, horizontal right from the left.
  const bool vertical = axis_ == 1;
  // Indices into the glm vectors: 0 is x, 1 is y.
  const int along = vertical ? 1 : 0, across = vertical ? 0 : 1;
  const float startPad = vertical ? padding.z : padding.x, endPad = vertical ? padding.w : padding.y;
  // Across: the lower-coordinate padding first (left, or bottom).
  const float lowPad = vertical ? padding.x : padding.w, highPad = vertical ? padding.y : padding.z;

  float offset = startPad;
  bool any = false;
  for (GameObject* child : gameObject().children()) {
    if (!child->activeSelf()) continue;
    RectTransform* rt = child->getComponent<RectTransform>();
    if (!rt) continue;
    if (any) offset += spacing;
    any = true;
    const float length = rt->sizeDelta[along];
    if (vertical) {
      rt->anchorMin[along] = rt->anchorMax[along] = 1;
      // Y points up, so children go to negative offsets from the top anchor: offset 10, length 40
      // and pivot 0.5 give -30, which puts the top edge at -10.
      rt->anchoredPosition[along] = -(offset + length * (1 - rt->pivot[along]));
    } else {
      rt->anchorMin[along] = rt->anchorMax[along] = 0;
      rt->anchoredPosition[along] = offset + length * rt->pivot[along];
    }
    if (childControlSize) {
      rt->anchorMin[across] = 0;
      rt->anchorMax[across] = 1;
      rt->sizeDelta[across] = -(lowPad + highPad);
      // With paddings 10 and 30 and pivot 0.5, sizeDelta is -40 and the position -10, so the low
      // edge lands 10 inside the group.
      rt->anchoredPosition[across] = lowPad - (lowPad + highPad) * rt->pivot[across];
    } else {
      rt->anchorMin[across] = rt->anchorMax[across] = 0.5f;
      // The pivot term cancels an off-centre pivot, so the child's middle, not its pivot, is
      // centred between the paddings.
      rt->anchoredPosition[across] = (lowPad - highPad) * 0.5f + rt->sizeDelta[across] * (rt->pivot[across] - 0.5f);
    }
    offset += length;
  }
  if (!fitContent) return;
  RectTransform* own = gameObject().getComponent<RectTransform>();
  if (!own) return;
  const float total = offset + endPad;
  // The part of the length the anchors give is the parent's span between them.
  float span = 0;
  if (own->anchorMax[along] != own->anchorMin[along]) {
    const GameObject* parent = gameObject().parent();
    const RectTransform* prt = parent ? parent->getComponent<RectTransform>() : nullptr;
    const float parentPixels = prt ? prt->screenRect().size[along] : 0;
    span = parentPixels / own->uiScale() * (own->anchorMax[along] - own->anchorMin[along]);
  }
  // sizeDelta adds to the anchors' span, so that span comes off: a parent of 600 pixels at scale 2
  // with anchors 0 and 1 spans 300 units, and a total of 500 leaves 200.
  own->sizeDelta[along] = total - span;
}

}  // namespace kb
