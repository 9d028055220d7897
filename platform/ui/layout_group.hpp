#pragma once
#include <glm/glm.hpp>

#include "platform/type_registry.hpp"

namespace kb {

class RectTransform;

/// Lines up the RectTransform children of its object one after the other, every late
/// update: from the top down (VerticalLayoutGroup) or from the left (HorizontalLayoutGroup),
/// `spacing` apart, inside `padding` (left, right, top, bottom), all in UI units. Each child
/// keeps its own length along the line (sizeDelta); across it the child is centred, or,
/// with `childControlSize`, stretched to the padded width (height). With `fitContent` the
/// group's own length along the line becomes that of its children and padding, so a list
/// grows with its rows (as a scroll view's content must). Inactive children and children
/// without a RectTransform take no place. The group writes the children's anchors,
/// positions and (when it controls them) sizes, as a layout driver does; what the scene set
/// there is replaced.
class LayoutGroup : public Component {
 public:
  glm::vec4 padding{0};
  float spacing = 0;
  bool childControlSize = false;
  bool fitContent = false;

  /// Places the children now (the late update does it every frame).
  void arrange();

 protected:
  template <class T>
  static void describeFields(TypeBuilder<T>& t) {
    t.field("padding", &T::padding)
        .field("spacing", &T::spacing)
        .field("childControlSize", &T::childControlSize)
        .field("fitContent", &T::fitContent);
  }
  explicit LayoutGroup(int axis) : axis_(axis) {}
  void lateUpdate() override { arrange(); }

 private:
  int axis_;  // 0: horizontal, 1: vertical
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  static void describe(TypeBuilder<VerticalLayoutGroup>& t) { describeFields(t); }
  VerticalLayoutGroup() : LayoutGroup(1) {}
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  static void describe(TypeBuilder<HorizontalLayoutGroup>& t) { describeFields(t); }
  HorizontalLayoutGroup() : LayoutGroup(0) {}
};

}  // namespace kb
