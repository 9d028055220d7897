#pragma once
#include <glm/glm.hpp>

#include "platform/type_registry.hpp"

namespace kb {

/// A rectangle of the screen-space UI layer: an overlay drawn in screen pixels (screenSize
/// of the device), x from the left, y from the bottom, without a camera. The rectangle is
/// laid out in its parent's rectangle, or in the whole screen when the parent object has
/// no RectTransform (the root of a layer):
///   anchor box  = the parent rectangle spanned from anchorMin to anchorMax (fractions);
///   size        = anchor box size + sizeDelta * k;
///   pivot point = the point at `pivot` of the anchor box + anchoredPosition * k;
/// where k is the UI scale (CanvasScaler::factorFor): sizeDelta and anchoredPosition are UI
/// units, so the rectangle keeps its share of the screen at every screen size.
/// Rotation and scale of the object's Transform do not apply to the layer.
class RectTransform : public Component {
 public:
  static void describe(TypeBuilder<RectTransform>& t);

  /// A rectangle in screen pixels.
  struct Rect {
    glm::vec2 min{0};
    glm::vec2 size{0};
    glm::vec2 max() const { return min + size; }
  };

  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  /// Offset of the pivot from the anchors' reference point, in UI units.
  glm::vec2 anchoredPosition{0};
  glm::vec2 sizeDelta{100, 100};
  /// The point of the rectangle its position refers to, as fractions of its size.
  glm::vec2 pivot{0.5f, 0.5f};

  /// Where the rectangle lies on the screen now.
  Rect screenRect() const;
  /// The pivot's screen point: the origin of the rectangle's local points.
  glm::vec2 pivotScreenPoint() const;
  /// Screen pixels per UI unit for this rectangle.
  float uiScale() const;
  /// The rectangle laid out in `parent` (its parent's screen rectangle, or the screen) at
  /// `scale` pixels a unit: screenRect() without walking the parents again, for a caller
  /// that walks the tree top-down; the pivot's screen point too when asked.
  Rect layoutIn(const Rect& parent, float scale, glm::vec2* pivotPoint = nullptr) const;
  /// Converts a screen point to a local point of this rectangle (relative to its pivot, in
  /// UI units, as anchoredPosition is given).
  /// On an overlay layer every point converts, so it returns true; points outside the
  /// rectangle convert too and are not clamped.
  bool screenPointToLocalPoint(const glm::vec2& screenPoint, glm::vec2& localPoint) const;

 private:
  Rect parentRect() const;
  /// Pivot point and rectangle in one walk of the parent chain.
  Rect layout(glm::vec2* pivotPoint) const;
};

}  // namespace kb
