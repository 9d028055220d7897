// The screen-space UI layer: rectangles laid out by anchors, and screen points converted
// to local points of a rectangle.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.hpp"
#include "platform/ui/canvas_scaler.hpp"
#include "platform/ui/rect_transform.hpp"

namespace kb::test {
namespace {

RectTransform* addRect(Engine& e, const std::string& name, GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                       glm::vec2 pivot, glm::vec2 anchoredPosition, glm::vec2 sizeDelta) {
  auto* r = e.addComponent<RectTransform>(*e.createObject(name, parent));
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->pivot = pivot;
  r->anchoredPosition = anchoredPosition;
  r->sizeDelta = sizeDelta;
  return r;
}

void expectRect(const RectTransform::Rect& r, glm::vec2 min, glm::vec2 size) {
  EXPECT_FLOAT_EQ(r.min.x, min.x);
  EXPECT_FLOAT_EQ(r.min.y, min.y);
  EXPECT_FLOAT_EQ(r.size.x, size.x);
  EXPECT_FLOAT_EQ(r.size.y, size.y);
}

TEST(RectTransformTest, LaysOutInTheParentRectangleOrTheScreen) {
  Engine e;
  e.device().setDisplay(2000, 1000);
  RectTransform* layer = addRect(e, "Layer", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // Authored for this very screen: one unit is one pixel.
  e.addComponent<CanvasScaler>(layer->gameObject())->referenceResolution = {2000, 1000};
  expectRect(layer->screenRect(), {0, 0}, {2000, 1000});
  // A 200 x 100 button in the top-right corner, 40 px in from both edges.
  RectTransform* corner = addRect(e, "Corner", &layer->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {200, 100});
  expectRect(corner->screenRect(), {1760, 860}, {200, 100});
  // A bar stretched over the bottom quarter with 100 px margins.
  RectTransform* bar = addRect(e, "Bar", &layer->gameObject(), {0, 0}, {1, 0.25f}, {0.5f, 0}, {0, 0}, {-200, 0});
  expectRect(bar->screenRect(), {100, 0}, {1800, 250});
  // Nested: centred in the bar.
  RectTransform* label = addRect(e, "Label", &bar->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {100, 50});
  expectRect(label->screenRect(), {960, 100}, {100, 50});
  EXPECT_EQ(label->pivotScreenPoint(), glm::vec2(1010, 125));
  // A rectangle under an object without one lays out in the screen, in the default units
  // (a screen 1080 units high).
  GameObject* plain = e.createObject("Plain");
  RectTransform* loose = addRect(e, "Loose", plain, {0, 0}, {0, 0}, {0, 0}, {5, 6}, {10, 10});
  const float k = 1000.f / 1080.f;
  expectRect(loose->screenRect(), glm::vec2(5, 6) * k, glm::vec2(10, 10) * k);
  // At a quarter of the resolution (the lowest graphics quality) the layer and its units
  // shrink together: the button keeps its share of the screen and its margins.
  e.device().setResolution(500, 250, true);
  expectRect(corner->screenRect(), {440, 215}, {50, 25});
}

TEST(CanvasScalerTest, FollowsWidthHeightOrABlend) {
  struct Case {
    const char* name;
    glm::vec2 screen;
    float match, factor;
  };
  // Reference 1000 x 500; the screens are twice as wide and as high, or distorted.
  const Case cases[] = {{"height", {2000, 1000}, 1, 2},         {"width", {2000, 1000}, 0, 2},
                        {"wide screen, height", {4000, 1000}, 1, 2}, {"wide screen, width", {4000, 1000}, 0, 4},
                        {"wide screen, blend", {4000, 1000}, 0.5f, std::sqrt(8.f)},
                        {"match out of range clamps", {4000, 1000}, 7, 2},
                        {"empty screen", {0, 0}, 1, 1}};
  for (const Case& c : cases)
    EXPECT_NEAR(CanvasScaler::factor(c.screen, {1000, 500}, c.match), c.factor, 1e-4f) << c.name;
}

struct LayerCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class ScreenToLocalTest : public ::testing::TestWithParam<LayerCase> {};

// A centre-anchored child whose anchored position is the converted point lands its pivot
// on the screen point, whatever the layer's own layout: what objective markers rely on.
TEST_P(ScreenToLocalTest, LocalPointIsRelativeToThePivotAndRoundTrips) {
  const LayerCase& c = GetParam();
  Engine e;
  e.device().setDisplay(2340, 1080);
  e.device().setResolution(1170, 540, true);  // UI units are then two to a pixel
  RectTransform* layer = addRect(e, "Layer", nullptr, c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
  RectTransform* marker = addRect(e, "Marker", &layer->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64});
  for (glm::vec2 screen : {glm::vec2(0, 0), glm::vec2(1170, 540), glm::vec2(2000, 100), glm::vec2(-300, 1500)}) {
    glm::vec2 local;
    EXPECT_TRUE(layer->screenPointToLocalPoint(screen, local)) << "an overlay converts every point";
    EXPECT_EQ(local, (screen - layer->pivotScreenPoint()) / layer->uiScale());
    marker->anchoredPosition = local + layer->screenRect().size / layer->uiScale() * (layer->pivot - 0.5f);
    const glm::vec2 placed = marker->pivotScreenPoint();
    EXPECT_NEAR(placed.x, screen.x, 1e-3f);
    EXPECT_NEAR(placed.y, screen.y, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Layers, ScreenToLocalTest,
                         ::testing::Values(LayerCase{"full_screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                                           LayerCase{"pivot_bottom_left", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}},
                                           LayerCase{"inset_panel", {0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f},
                                                     {30, -20}, {-10, -10}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kb::test
