// The GL renderer while a loading cover hides the scene: the scene is got ready behind it
// (its first visible frame then uploads nothing and looks as it would without the cover),
// the cover itself fills only the screen's pixels, and textures are mipmapped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/mesh_renderer.hpp"
#include "platform/render/renderer.hpp"
#include "platform/resources.hpp"
#include "platform/ui/downloaded_image.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "tests/render/offscreen.hpp"
#include "tests/support/harness.hpp"

namespace kb {
namespace {

// An opaque plain panel over the whole screen, with a text on it, as the story's scenes
// have while they load.
GameObject* addCover(Engine& e, const glm::vec4& color = {0, 0, 0, 1}) {
  GameObject* cover = e.createObject("Cover");
  auto* rect = e.addComponent<RectTransform>(*cover);
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
  e.addComponent<Image>(*cover)->color = color;
  e.addComponent<Text>(*e.createObject("Loading", cover))->text = "Loading...";
  return cover;
}

int channelsAt(const ImageData& shot, int x, int y, int c) {
  return shot.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) + static_cast<std::size_t>(x)) * 4 +
                   static_cast<std::size_t>(c)];
}

// RenderTest with things behind its camera (a mesh it has nowhere else and a see-through
// one), which the camera turns to as the cover lifts, as a scene's player is placed then.
TEST(GlRendererCover, TheFirstFrameAfterACoverUploadsNothingAndLooksAsWithoutIt) {
  const glm::ivec2 size{320, 180};
  std::string error;
  auto window = test::openOffscreen(size, &error);
  ASSERT_TRUE(window) << error;
  test::SceneHarness h(test::displayOf(size));
  ASSERT_TRUE(h.load("RenderTest"));
  h.runFrames(1);
  Engine& e = h.engine();
  auto behind = [&](const char* name, const char* mesh, const glm::vec4& color, const glm::vec3& at) {
    GameObject* o = e.createObject(name);
    o->transform().setPosition(at);
    auto* r = e.addComponent<MeshRenderer>(*o);
    r->mesh = mesh;
    r->color = color;
    r->texture = "render-test/ghost";
  };
  behind("Post", "capsule", {0.9f, 0.9f, 0.9f, 1}, {-0.8f, 1, -11});
  behind("Glass", "box", {0.3f, 0.6f, 1, 0.5f}, {1.2f, 1, -11});
  GameObject* cover = addCover(e);

  auto renderer = createGlRenderer(e.resources());
  ASSERT_TRUE(renderer);
  UiLayout ui;
  for (int frame = 0; frame < 120; ++frame) {
    renderer->render(e, ui, {}, window->drawableSize());
    ASSERT_EQ(renderer->stats().sceneDrawCalls, 0) << "frame " << frame << ": the scene is not drawn under the cover";
  }
  cover->setActive(false);
  GameObject* camera = e.find("Main Camera");
  ASSERT_TRUE(camera);
  camera->transform().setEulerAngles({10, 180, 0});
  renderer->render(e, ui, {}, window->drawableSize());
  EXPECT_EQ(renderer->stats().uploads, 0) << "meshes, textures and texts were all uploaded behind the cover";
  EXPECT_GE(renderer->stats().sceneDrawCalls, 2) << "the things behind the camera are in view";
  const ImageData afterCover = renderer->capture();

  auto fresh = createGlRenderer(e.resources());
  ASSERT_TRUE(fresh);
  UiLayout freshUi;
  fresh->render(e, freshUi, {}, window->drawableSize());
  EXPECT_GT(fresh->stats().uploads, 0) << "without a cover, the first frame uploads what it draws";
  const ImageData plain = fresh->capture();
  ASSERT_EQ(afterCover.rgba.size(), plain.rgba.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < plain.rgba.size(); ++i) differing += afterCover.rgba[i] != plain.rgba[i];
  EXPECT_EQ(differing, 0u) << "the picture after the cover is the one drawn without it";

  renderer->render(e, ui, {}, window->drawableSize());
  EXPECT_EQ(renderer->stats().uploads, 0) << "a steady frame uploads nothing";
}

// The cover is filled in as the blended quad of the same rectangle was: its own colour
// over the screen, the bars beside a screen of another shape left black.
TEST(GlRendererCover, ACoverFillsTheScreenWithItsColourAndLeavesTheBars) {
  std::string error;
  const glm::ivec2 window{200, 90};
  auto surface = test::openOffscreen(window, &error);
  ASSERT_TRUE(surface) << error;
  test::SceneHarness h(test::displayOf({160, 90}));
  ASSERT_TRUE(h.load("RenderTest"));
  h.runFrames(1);
  addCover(h.engine(), {0.2f, 0.4f, 0.6f, 1});
  auto renderer = createGlRenderer(h.engine().resources());
  ASSERT_TRUE(renderer);
  UiLayout ui;
  renderer->render(h.engine(), ui, {}, surface->drawableSize());
  const ImageData shot = renderer->capture();
  ASSERT_EQ(shot.width, window.x);
  struct Probe {
    int x, y;
    int r, g, b;
  };
  const Probe probes[] = {
      {20, 0, 51, 102, 153}, {179, 89, 51, 102, 153}, {100, 10, 51, 102, 153},  // the screen's corners, a spot
      {19, 45, 0, 0, 0},     {180, 45, 0, 0, 0},      {0, 0, 0, 0, 0},          // the bars
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(channelsAt(shot, p.x, p.y, 0), p.r) << p.x << "," << p.y;
    EXPECT_EQ(channelsAt(shot, p.x, p.y, 1), p.g) << p.x << "," << p.y;
    EXPECT_EQ(channelsAt(shot, p.x, p.y, 2), p.b) << p.x << "," << p.y;
  }
}

// A picture drawn much smaller than it is samples its smaller levels: a checker of red and
// blue pixels reads as their mean, purple, in sizes that halve evenly and in ones that do
// not. A texture missing a level would read black.
TEST(GlRendererCover, TexturesDrawnSmallShowTheMeanOfTheirPixels) {
  std::string error;
  auto window = test::openOffscreen({64, 64}, &error);
  ASSERT_TRUE(window) << error;
  struct Case {
    int width, height;
    float drawn;  // pixels of the 64 x 64 screen the picture is shown in, each way
    int tolerance;
  };
  // Odd sizes halve by filtering between texels, which leaves some of the pattern.
  for (const Case& c : {Case{64, 64, 8, 24}, Case{48, 40, 6, 24}, Case{37, 21, 4, 60}}) {
    test::SceneHarness h(test::displayOf({64, 64}));
    Engine& e = h.engine();
    GameObject* o = e.createObject("Picture");
    auto* rect = e.addComponent<RectTransform>(*o);
    rect->anchorMin = glm::vec2(0.5f - c.drawn / 128);
    rect->anchorMax = glm::vec2(0.5f + c.drawn / 128);
    rect->sizeDelta = {0, 0};
    Image* image = e.addComponent<Image>(*o);
    ImageData checker;
    checker.width = c.width;
    checker.height = c.height;
    checker.rgba.resize(static_cast<std::size_t>(c.width * c.height) * 4, 255);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const bool red = (x + y) % 2 == 0;
        const std::size_t at = (static_cast<std::size_t>(y * c.width + x)) * 4;
        checker.rgba[at] = red ? 255 : 0;
        checker.rgba[at + 1] = 0;
        checker.rgba[at + 2] = red ? 0 : 255;
      }
    showDownloadedImage(e, *image, "runtime:checker", std::move(checker));
    auto renderer = createGlRenderer(e.resources());
    ASSERT_TRUE(renderer);
    UiLayout ui;
    renderer->render(e, ui, {}, window->drawableSize());
    const ImageData shot = renderer->capture();
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_NEAR(channelsAt(shot, 32, 32, 0), 128, c.tolerance) << name;
    EXPECT_NEAR(channelsAt(shot, 32, 32, 2), 128, c.tolerance) << name;
    EXPECT_EQ(channelsAt(shot, 32, 32, 1), 0) << name;
  }
}

}  // namespace
}  // namespace kb
