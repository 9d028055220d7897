#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/sdl_audio_output.hpp"
#include "platform/render/gl_text_cache.hpp"
#include "platform/render/renderer.hpp"
#include "platform/resources.hpp"
#include "platform/ui/downloaded_image.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "platform/window/sdl_window.hpp"
#include "platform/window/window_frontend.hpp"
#include "tests/support/harness.hpp"
#include "tests/render/offscreen.hpp"

namespace kb {
namespace {

namespace fs = std::filesystem;

// How a picture drawn differs from the stored one of the same name (after storing it
// anew when KUMBARING_UPDATE_REFERENCE is set): the mean difference per channel, and the
// shares of pixels more than 48 and more than 3 steps off in some channel.
struct PictureDifference {
  double mean = 0, far = 0, off = 0;
  fs::path actual;  // the picture drawn, written for looking at
};

PictureDifference compareWithReference(const ImageData& shot, const std::string& name) {
  PictureDifference result;
  const fs::path reference = fs::path(KUMBARING_RENDER_REFERENCE) / (name + ".png");
  result.actual = fs::temp_directory_path() / (name + "-actual.png");
  shot.writePng(result.actual);
  if (std::getenv("KUMBARING_UPDATE_REFERENCE")) {
    fs::create_directories(reference.parent_path());
    EXPECT_TRUE(shot.writePng(reference));
  }
  std::string error;
  auto expected = ImageData::load(reference, &error);
  EXPECT_TRUE(expected) << reference << ": " << error;
  if (!expected || expected->width != shot.width || expected->height != shot.height) {
    ADD_FAILURE() << reference << " is not of the picture's size";
    result.mean = result.far = result.off = 1e9;
    return result;
  }
  double sum = 0;
  std::size_t far = 0, off = 0;
  for (std::size_t i = 0; i < shot.rgba.size(); i += 4) {
    int worst = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      const int d = std::abs(int(shot.rgba[i + c]) - int(expected->rgba[i + c]));
      sum += d;
      worst = std::max(worst, d);
    }
    if (worst > 48) ++far;
    if (worst > 3) ++off;
  }
  const double pixels = static_cast<double>(shot.rgba.size() / 4);
  result.mean = sum / (pixels * 3);
  result.far = static_cast<double>(far) / pixels;
  result.off = static_cast<double>(off) / pixels;
  return result;
}

// The picture of the RenderTest scene drawn offscreen, compared with the stored one.
// Software rendering differs a little between Mesa builds and CPUs, so small differences
// pass: the mean difference per channel must stay under 2 (of 255) and fewer than 0.5% of
// the pixels may differ by more than 48 in a channel. Set KUMBARING_UPDATE_REFERENCE=1 to
// store a new reference after a deliberate change (and look at it).
TEST(GlRenderer, RenderTestSceneMatchesItsReferencePicture) {
  std::string error;
  auto window = test::openOffscreen({480, 270}, &error);
  ASSERT_TRUE(window) << error;

  test::SceneHarness h(test::displayOf({480, 270}));
  ASSERT_TRUE(h.load("RenderTest"));
  h.runUntil(0.5);
  auto renderer = createGlRenderer(h.engine().resources());
  ASSERT_TRUE(renderer);
  UiLayout ui;
  renderer->render(h.engine(), ui, {}, window->drawableSize());
  ImageData shot = renderer->capture();
  ASSERT_EQ(shot.width, 480);
  ASSERT_EQ(shot.height, 270);
  EXPECT_GE(renderer->stats().sceneDrawCalls, 5);
  EXPECT_EQ(renderer->stats().staticBatches, 5) << "one per colour of the static meshes";

  const PictureDifference d = compareWithReference(shot, "RenderTest");
  EXPECT_LT(d.mean, 2.0) << "mean difference; picture drawn: " << d.actual;
  EXPECT_LT(d.far, 0.005) << "pixels far off; picture drawn: " << d.actual;
}

// The heaviest story scenes at night, entered from Boot as a player reaches them and drawn
// offscreen at a fixed moment after their loading cover has lifted: the lamps, the torch with its soft shadow, the fog and the
// dressed figures, each against its stored picture with the same tolerance as above.
// These pictures keep the look while the lit shader is made cheaper. Being dark, they
// also take a closer bound: a lost lighting term (the highlight, say) moves many pixels
// a few steps, rounding one or two, so fewer than 0.05% may differ by more than 3.
TEST(GlRenderer, HeavyStoryScenesMatchTheirReferencePictures) {
  for (const char* scene : {"Kampung", "Hutan"}) {
    SCOPED_TRACE(scene);
    std::string error;
    auto window = test::openOffscreen({480, 270}, &error);
    ASSERT_TRUE(window) << error;
    test::SceneHarness h(test::displayOf({480, 270}));
    ASSERT_TRUE(h.load("Boot"));
    h.script(Json::parse(std::string(R"([{"at": 0.05, "do": "load", "scene": ")") + scene + R"("}])"));
    h.runUntil(4);
    ASSERT_EQ(h.engine().activeSceneName(), scene);
    auto renderer = createGlRenderer(h.engine().resources());
    ASSERT_TRUE(renderer);
    UiLayout ui;
    renderer->render(h.engine(), ui, {}, window->drawableSize());
    ASSERT_GT(renderer->stats().sceneDrawCalls, 0) << "the loading cover has lifted";
    EXPECT_GT(renderer->stats().shadowDrawCalls, 0) << "the torch casts";
    ImageData shot = renderer->capture();
    const PictureDifference d = compareWithReference(shot, scene);
    EXPECT_LT(d.mean, 2.0) << "mean difference; picture drawn: " << d.actual;
    EXPECT_LT(d.far, 0.005) << "pixels far off; picture drawn: " << d.actual;
    EXPECT_LT(d.off, 0.0005) << "pixels a few steps off; picture drawn: " << d.actual;
  }
}

// The real text measure gives a label's glyphs, not the width it may wrap to: a short
// label over a whole row of buttons is as wide as its letters, a long one wraps to its
// rectangle and stays inside it.
TEST(GlRenderer, TextsMeasureTheirGlyphsNotTheirWrapWidth) {
  std::string error;
  auto window = test::openOffscreen({960, 540}, &error);
  ASSERT_TRUE(window) << error;
  test::SceneHarness h(test::displayOf({960, 540}));
  Engine& e = h.engine();
  auto* shortLabel = e.addComponent<Text>(*e.createObject("Version"));
  shortLabel->text = "1.0";
  auto* longLabel = e.addComponent<Text>(*e.createObject("Story"));
  for (int i = 0; i < 12; ++i) longLabel->text += "The road to the village is dark tonight. ";
  auto renderer = createGlRenderer(e.resources());
  ASSERT_TRUE(renderer);
  UiLayout ui;
  renderer->render(e, ui, {}, window->drawableSize());
  ASSERT_EQ(ui.elements().size(), 2u);
  const UiElement& version = ui.elements()[0];
  const UiElement& story = ui.elements()[1];
  EXPECT_EQ(version.rect.size.x, 960) << "a plain label fills its parent, the screen";
  // 26 units at half a pixel each: three glyphs of about 7 px.
  EXPECT_GT(version.textBounds.size.x, 10);
  EXPECT_LT(version.textBounds.size.x, 40);
  EXPECT_NEAR(version.textBounds.min.x + version.textBounds.size.x * 0.5f, 480, 2) << "centred";
  EXPECT_LE(story.textBounds.size.x, 960);
  EXPECT_GT(story.textBounds.size.x, 700);
  EXPECT_GT(story.textBounds.size.y, 3 * version.textBounds.size.y) << "wrapped into lines";
}

// A downloaded sprite replaced under the same name (a banner's next picture) is uploaded
// again: the texture made from the first picture is not drawn any more.
TEST(GlRenderer, ARuntimeSpriteReplacedInPlaceIsDrawnAnew) {
  std::string error;
  auto window = test::openOffscreen({160, 90}, &error);
  ASSERT_TRUE(window) << error;
  test::SceneHarness h(test::displayOf({160, 90}));
  ASSERT_TRUE(h.load("RenderTest"));
  h.runFrames(1);
  Image* panel = h.engine().addComponent<Image>(*h.engine().createObject("Banner"));
  auto renderer = createGlRenderer(h.engine().resources());
  ASSERT_TRUE(renderer);
  auto centre = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    ImageData picture;
    picture.width = picture.height = 2;
    picture.rgba.resize(16, 255);
    for (std::size_t i = 0; i < 16; i += 4) {
      picture.rgba[i] = r;
      picture.rgba[i + 1] = g;
      picture.rgba[i + 2] = b;
    }
    showDownloadedImage(h.engine(), *panel, "runtime:banner", std::move(picture));
    UiLayout ui;
    renderer->render(h.engine(), ui, {}, window->drawableSize());
    ImageData shot = renderer->capture();
    const std::size_t at = (static_cast<std::size_t>(shot.height / 2) * shot.width + shot.width / 2) * 4;
    return std::vector<int>{shot.rgba[at], shot.rgba[at + 1], shot.rgba[at + 2]};
  };
  EXPECT_EQ(centre(255, 0, 0), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(centre(0, 0, 255), (std::vector<int>{0, 0, 255}));
}

// A plain opaque panel over the whole screen (a scene's loading cover) hides the scene,
// which is then not drawn; anything short of that leaves the scene drawn under it.
TEST(GlRenderer, ASceneUnderAFullScreenCoverIsNotDrawn) {
  std::string error;
  auto window = test::openOffscreen({160, 90}, &error);
  ASSERT_TRUE(window) << error;
  struct Case {
    const char* name;
    glm::vec4 color;
    glm::vec2 anchorMax;
    std::string sprite;
    bool hidden;
  };
  const std::vector<Case> cases = {
      {"opaque over everything", {0, 0, 0, 1}, {1, 1}, "", true},
      {"see-through", {0, 0, 0, 0.9f}, {1, 1}, "", false},
      {"over half the screen", {0, 0, 0, 1}, {0.5f, 1}, "", false},
      {"a picture, which may have holes", {1, 1, 1, 1}, {1, 1}, "render-test/asphalt.png", false},
  };
  for (const Case& c : cases) {
    test::SceneHarness h(test::displayOf({160, 90}));
    h.allowProblems();
    ASSERT_TRUE(h.load("RenderTest"));
    h.runFrames(1);
    Engine& e = h.engine();
    GameObject* cover = e.createObject("Cover");
    auto* rect = e.addComponent<RectTransform>(*cover);
    rect->anchorMin = {0, 0};
    rect->anchorMax = c.anchorMax;
    rect->sizeDelta = {0, 0};
    auto* image = e.addComponent<Image>(*cover);
    image->color = c.color;
    image->sprite = c.sprite;
    e.addComponent<Text>(*e.createObject("Loading", cover))->text = "Loading...";
    auto renderer = createGlRenderer(e.resources());
    ASSERT_TRUE(renderer);
    UiLayout ui;
    renderer->render(e, ui, {}, window->drawableSize());
    EXPECT_EQ(renderer->stats().sceneDrawCalls == 0, c.hidden) << c.name;
    EXPECT_GE(renderer->stats().drawCalls, 2) << c.name << ": the cover and its text are drawn";
    ImageData shot = renderer->capture();
    if (c.hidden) {
      const std::size_t corner = (static_cast<std::size_t>(shot.height - 1) * shot.width) * 4;
      EXPECT_EQ(shot.rgba[corner] + shot.rgba[corner + 1] + shot.rgba[corner + 2], 0) << c.name;
    }
    cover->setActive(false);
    renderer->render(e, ui, {}, window->drawableSize());
    EXPECT_GT(renderer->stats().sceneDrawCalls, 0) << c.name << ": drawn again once the cover is gone";
  }
}

TEST(Runner, ScreenshotOptionWritesThePictureOfThatMoment) {
  const fs::path out = fs::temp_directory_path() / "kb-runner-shot.png";
  // Removes a picture left by an earlier run, which could otherwise pass for the one this run
  // should write.
  fs::remove(out);
  const std::string cmd = std::string(KUMBARING_RUNNER) + " --scene RenderTest --screenshot " + out.string() +
                          " --at 0.25 --window-size 320x180 > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto image = ImageData::load(out);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(image->height, 180);

  // A scene that quits before the moment asked for leaves no picture and says so.
  const std::string late = std::string(KUMBARING_RUNNER) + " --scene RenderTest --screenshot " + out.string() +
                           " --at 2 --seconds 1 > /dev/null 2>&1";
  EXPECT_NE(std::system(late.c_str()), 0);
  // The first run's picture was still at this path when the second began, so the runner must also
  // clear an old file when it fails to take a new one.
  EXPECT_FALSE(fs::exists(out));
}

// (Named Screenshot* for CI: the windowed child keeps Mesa's allocations until exit.)
// "screenRect" of the scene dump: window pixels from the top left in a window, render
// pixels from the top left headless. At graphics quality 3 a 960x540 window shows a 480x270
// screen twice as large, so every rectangle is the headless one doubled.
TEST(Runner, ScreenshotRunDumpsScreenRectanglesInWindowPixels) {
  test::TempDir dir;
  std::ofstream(dir.file("prefs.json")) << R"({"graphicq": 3})";
  const std::string common = std::string(KUMBARING_RUNNER) + " --data " + test::testData("player_controls").string() +
                             " --scene ControlsBoot --pref-init " + dir.file("prefs.json") + " --seconds 0.5";
  auto pauseButton = [](const std::string& dump) {
    std::ifstream in(dump);
    for (const Json& o : Json::parse(in))
      if (o["name"] == "PauseButton")
        for (const Json& c : o["components"])
          if (c["type"] == "RectTransform") return c["screenRect"].get<std::vector<float>>();
    return std::vector<float>{};
  };
  const std::string windowed = common + " --window-size 960x540 --screenshot " + dir.file("shot.png") +
                               " --at 0.5 --dump-scene " + dir.file("window.json") + " > /dev/null";
  const std::string headless = common + " --display 960x540 --dump-scene " + dir.file("headless.json") + " > /dev/null";
  ASSERT_EQ(std::system(windowed.c_str()), 0);
  ASSERT_EQ(std::system(headless.c_str()), 0);
  const std::vector<float> screen = pauseButton(dir.file("headless.json"));
  const std::vector<float> window = pauseButton(dir.file("window.json"));
  // 230x100 units centred 170 in from the right edge and 80 down, at a quarter pixel a unit.
  ASSERT_EQ(screen, (std::vector<float>{408.75f, 7.5f, 57.5f, 25})) << "top right of the 480x270 screen";
  ASSERT_EQ(window.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(window[i], screen[i] * 2) << i;
}

TEST(WindowFrontend, WithoutADisplayPlayingFallsBackToHeadless) {
  const char* display = std::getenv("DISPLAY");
  // Copied into a string because the pointer from getenv may no longer be valid once the
  // environment is changed.
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string savedWayland = wayland ? wayland : "";
  // Both variables have to go, since SDL can reach a desktop through either X11 or Wayland.
  unsetenv("WAYLAND_DISPLAY");
  std::string error;
  EXPECT_FALSE(openWindowFrontend(FrontendOptions{}, &error));
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
  // Restored only if it was set before; an empty variable is not the same as none.
  if (display) setenv("DISPLAY", saved.c_str(), 1);
  if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

// A short WAV of silence, enough for SDL_mixer to decode.
void writeWav(const fs::path& file, int frames) {
  // Writes 16-bit mono samples, two bytes per frame, so 22050 frames a second make 44100 bytes a
  // second. The 36 is what follows the RIFF size field besides the samples: 4 + 24 + 8. Numbers go
  // out in memory order, which suits WAV on little-endian machines.
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t bytes = static_cast<std::uint32_t>(frames) * 2;
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(22050);
  u32(44100);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (int i = 0; i < frames; ++i) u16(0);
}

TEST(SdlAudioOutput, PlaysStopsAndReportsMissingClips) {
  // The last argument, 0, keeps a driver already chosen in the environment. SDL reads the variable
  // when audio is opened, so it must be set before that.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  test::TempDir dir;
  fs::create_directories(dir.path() / "resources/voices");
  // Five seconds of silence, long enough that the clips do not run out while the checks below ask
  // whether they are playing.
  writeWav(dir.path() / "resources/voices/hush.wav", 22050 * 5);
  Resources resources({dir.path()});
  test::LogCapture log;
  std::string error;
  auto audio = SdlAudioOutput::open(resources, &error);
  ASSERT_TRUE(audio) << error;

  AudioVoice once = audio->play("voices/hush.wav", false);
  AudioVoice looped = audio->play("voices/hush.wav", true);
  // Voice 0 means that nothing was started, which is also what the missing clip returns further
  // down.
  ASSERT_NE(once, 0u);
  ASSERT_NE(looped, once);
  EXPECT_TRUE(audio->playing(once));
  audio->stop(once);
  EXPECT_FALSE(audio->playing(once));
  EXPECT_TRUE(audio->playing(looped));
  // Stopping voice 0, or one that has already stopped, is allowed and must leave the output
  // working.
  audio->stop(0);
  audio->stop(once);

  std::vector<AudioVoice> many;
  // SDL_mixer starts with 8 channels by default, so 40 voices at once need the output to provide
  // more.
  for (int i = 0; i < 40; ++i) many.push_back(audio->play("voices/hush.wav", false));
  EXPECT_TRUE(std::all_of(many.begin(), many.end(), [&](AudioVoice v) { return v != 0 && audio->playing(v); }))
      << "more voices than channels still all play";

  EXPECT_EQ(audio->play("voices/none.ogg", false), 0u);
  EXPECT_EQ(audio->play("voices/none.ogg", false), 0u);
  // Both attempts fail, but the missing file is logged just once, so a clip asked for again and
  // again does not flood the log.
  EXPECT_EQ(log.count("audio clip 'voices/none.ogg' not found (no resources/voices/none.ogg)"), 1);
}

}  // namespace
}  // namespace kb

namespace kb {
namespace {

// Every text samples the same kind of texture: no side of its texture is a power of two
// long (a side that would be is one clear texel longer), and the share the text fills is
// what the painter scales its coordinates by.
TEST(GlRenderer, NoSideOfATextsTextureIsAPowerOfTwo) {
  std::string error;
  auto window = test::openOffscreen({64, 64}, &error);
  ASSERT_TRUE(window) << error;
  GlTextCache texts;
  ASSERT_TRUE(texts.ready());
  auto pot = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
  int padded = 0;
  // Sizes and lengths enough to meet power-of-two widths and heights (16 and 32 px tall
  // lines, wrapped texts as wide as their 256 px box).
  for (int px : {8, 11, 13, 16, 24, 27})
    for (int wrap : {0, 256})
      for (const char* s : {"i", "ii", "Loading...", "The knocking stops at three.", "W W W W W W W W W W W W W W W W"}) {
        const GlTextCache::Entry* e = texts.get(s, px, wrap);
        ASSERT_NE(e, nullptr) << s;
        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, e->texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        EXPECT_FALSE(pot(w) || pot(h)) << s << " at " << px << " px: " << w << "x" << h;
        EXPECT_FLOAT_EQ(e->uvScale.x * static_cast<float>(w), static_cast<float>(e->size.x)) << s;
        EXPECT_FLOAT_EQ(e->uvScale.y * static_cast<float>(h), static_cast<float>(e->size.y)) << s;
        if (w != e->size.x || h != e->size.y) ++padded;
      }
  EXPECT_GT(padded, 0) << "no text met a power-of-two side, so none was checked being padded";
}

}  // namespace
}  // namespace kb
