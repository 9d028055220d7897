#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/render/renderer.hpp"
#include "platform/resources.hpp"
#include "platform/window/sdl_window.hpp"
#include "tests/support/harness.hpp"
#include "tests/render/offscreen.hpp"

namespace kb {
namespace {

// RenderTestShadow: a camera 8 m above the floor looks straight down (screen up is +Z);
// a spot light at (0, 4, -3) shines down and forward at a unit box on the floor, whose
// shadow falls behind it, from z = 0.5 to about 1.67 and a little wider than the box.
constexpr int kWidth = 960, kHeight = 540;

struct Shot {
  ImageData image;
  RenderStats stats;

  // The floor point (x, 0, z) in the picture (rows from the top).
  glm::ivec2 pixel(float x, float z) const {
    const float halfHeight = 8 * std::tan(glm::radians(30.f));
    const float halfWidth = halfHeight * kWidth / kHeight;
    return {static_cast<int>(std::lround(kWidth * 0.5f * (1 + x / halfWidth))),
            static_cast<int>(std::lround(kHeight * 0.5f * (1 - z / halfHeight)))};
  }
  // Brightness of the floor at (x, 0, z): the mean of its channels, 0..255.
  float at(float x, float z) const {
    const glm::ivec2 p = pixel(x, z);
    const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - p.y) * kWidth + static_cast<std::size_t>(p.x)) * 4;
    return (image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2]) / 3.f;
  }
};

Shot shoot(const std::string& shadows, int quality) {
  std::string error;
  auto window = test::openOffscreen({kWidth, kHeight}, &error);
  EXPECT_TRUE(window) << error;
  if (!window) return {};
  test::SceneHarness h(test::displayOf({kWidth, kHeight}));
  EXPECT_TRUE(h.load("RenderTestShadow"));
  h.object("Torch")->getComponent<Light>()->shadows = shadows;
  h.engine().device().setGraphicsQuality(quality);
  h.runFrames(1);
  auto renderer = createGlRenderer(h.engine().resources());
  EXPECT_TRUE(renderer);
  if (!renderer) return {};
  UiLayout ui;
  renderer->render(h.engine(), ui, {}, window->drawableSize());
  Shot shot{renderer->capture(), renderer->stats()};
  shot.image.writePng(std::filesystem::temp_directory_path() / ("RenderTestShadow-" + shadows + ".png"));
  return shot;
}

// Checked by brightness at chosen floor points against the same scene drawn without
// shadows, not by a whole picture that would differ between drivers: dark where the box's
// shadow falls (right from its foot: no gap), and the lit floor around it exactly as
// bright as without shadows (no acne, nothing else dimmed).
TEST(GlRendererShadows, ABoxShadowsTheFloorBehindItAndNothingElse) {
  const Shot plain = shoot("none", 4);
  ASSERT_EQ(plain.image.width, kWidth);
  EXPECT_EQ(plain.stats.shadowDrawCalls, 0);
  ASSERT_GT(plain.at(0, 1.2f), 100) << "the floor behind the box is well lit without shadows";

  struct Case {
    const char* shadows;
    int quality;
    bool shadowed;
  } cases[] = {{"soft", 4, true}, {"hard", 2, true}, {"soft", 1, false}};
  const glm::vec2 inShadow[] = {{0, 1.2f}, {0, 0.65f}, {0.3f, 1.5f}, {-0.3f, 0.9f}};
  const glm::vec2 lit[] = {{1.2f, 1.2f}, {-1.2f, 0.9f}, {0, -1.2f}, {0.8f, -0.9f}, {0, 2.4f}, {-2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shadows) + " at quality " + std::to_string(c.quality));
    const Shot shot = shoot(c.shadows, c.quality);
    ASSERT_EQ(shot.image.width, kWidth);
    EXPECT_EQ(shot.stats.shadowDrawCalls > 0, c.shadowed);
    for (glm::vec2 p : inShadow) {
      if (c.shadowed)
        EXPECT_LT(shot.at(p.x, p.y), 0.25f * plain.at(p.x, p.y)) << "shadow at " << p.x << ", " << p.y;
      else
        EXPECT_NEAR(shot.at(p.x, p.y), plain.at(p.x, p.y), 2) << "no shadow at " << p.x << ", " << p.y;
    }
    for (glm::vec2 p : lit) EXPECT_NEAR(shot.at(p.x, p.y), plain.at(p.x, p.y), 2) << "lit at " << p.x << ", " << p.y;
    // Across a lit stretch of floor in front of the box, no pixel is darker than without shadows.
    int darker = 0;
    for (float z = -2.5f; z < -0.7f; z += 0.05f)
      for (float x = -1.5f; x < 1.5f; x += 0.05f)
        if (shot.at(x, z) < plain.at(x, z) - 2) ++darker;
    EXPECT_EQ(darker, 0) << "acne on the lit floor";
  }
}

// A figure casts in the pose it is drawn in, not its rest pose: the test bar (2 m tall,
// its upper half bent 81 degrees to the right at 0.9 s) before a wall 1 m behind it, lit
// from 2 m above the camera. Seen from the camera, the bent half's shadow falls on the wall
// below and right of it; where the upright half's would fall, the wall stays lit.
TEST(GlRendererShadows, ASkinnedFigureCastsItsPose) {
  std::string error;
  auto window = test::openOffscreen({320, 240}, &error);
  ASSERT_TRUE(window) << error;
  test::SceneHarness h(test::displayOf({320, 240}, {"skinning"}));
  ASSERT_TRUE(h.load("SkinnedBar"));
  Engine& e = h.engine();
  h.object("Look")->getComponent<RenderSettings>()->ambientColor = {0.05f, 0.05f, 0.05f, 1};
  GameObject* wall = e.createObject("Wall");
  wall->transform().setPosition({0, 1, 1});
  wall->transform().setLocalScale({8, 6, 0.1f});
  e.addComponent<MeshRenderer>(*wall);
  GameObject* lamp = e.createObject("Lamp");
  lamp->transform().setPosition({0, 3, -4});
  lamp->transform().setLocalEulerAngles({21.8f, 0, 0});  // at the wall's foot below the bar
  auto* light = e.addComponent<Light>(*lamp);
  light->lightType = "spot";
  light->spotAngle = 70;
  light->range = 20;
  light->intensity = 3;
  light->shadows = "hard";
  h.runUntil(0.9);
  auto renderer = createGlRenderer(e.resources());
  ASSERT_TRUE(renderer);
  UiLayout ui;
  renderer->render(e, ui, {}, window->drawableSize());
  ImageData shot = renderer->capture();
  ASSERT_EQ(shot.width, 320);
  const auto actual = std::filesystem::temp_directory_path() / "SkinnedBarShadow-actual.png";
  shot.writePng(actual);
  // The wall 5 m from the camera, 60 degrees high: 41.6 px a metre, (0, 1) at the centre.
  auto brightness = [&](float x, float y) {
    const int px = 160 + static_cast<int>(std::lround(x * 41.6f)), py = 120 + static_cast<int>(std::lround((y - 1) * 41.6f));
    const std::uint8_t* p = &shot.rgba[(static_cast<std::size_t>(py) * 320 + static_cast<std::size_t>(px)) * 4];
    return (p[0] + p[1] + p[2]) / 3;
  };
  const int lit = brightness(-0.75f, 0.6f);  // mirror image of the shadow, nothing casts there
  EXPECT_GT(lit, 60) << "picture drawn: " << actual;
  EXPECT_LT(brightness(0.75f, 0.6f), lit / 3) << "the bent half's shadow; picture drawn: " << actual;
  EXPECT_GT(brightness(0, 1.375f), lit * 2 / 3) << "no shadow of the rest pose; picture drawn: " << actual;
}

}  // namespace
}  // namespace kb
