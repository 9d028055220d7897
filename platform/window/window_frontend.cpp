/*
 * Runs the game in an SDL window: it opens the window, connects display, sound and renderer to the
 * engine, and wraps each engine frame between reading input and drawing. Input is tested against
 * `layout_`, the same object that is passed to the renderer when drawing, so a press meets the UI
 * of an earlier frame. Two special runs end by themselves: a screenshot and a benchmark set
 * `done_`, and the next beginFrame returns false. Options are adjusted for these runs before the
 * window opens.
 */
#include "platform/resources.hpp"
#include "platform/window/window_frontend.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "platform/audio/sdl_audio_output.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/render_scale.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/screen.hpp"
#include "platform/window/raster_threads.hpp"
#include "platform/window/sdl_input.hpp"

namespace kb {
namespace {

// Milliseconds since this process was started by the kernel (10 ms steps: the kernel
// counts process start in clock ticks).
double msSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The second field is the program's name in parentheses and may itself contain spaces or
  // parentheses, so counting starts after the last one. Skipping ") " leads to field 3, and field
  // 22 is the start time in clock ticks since boot.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) startTicks = std::stoull(field);
  timespec now{};
  // The start time is counted from boot, so the clock compared with it must be too: at 100 ticks a
  // second, 12345 ticks mean a start 123.45 s after boot.
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double started = static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started) * 1000.0;
}

// `key` includes the colon, as in "VmRSS:"; strtol then skips the padding and stops before the
// unit. Returns -1 when there is no such line.
long statusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + std::string(key).size(), nullptr, 10);
  return -1;
}

class WindowFrontend : public Frontend {
 public:
  WindowFrontend(const FrontendOptions& options, std::unique_ptr<SdlWindow> window)
      : options_(options), window_(std::move(window)) {}

  void attach(Engine& engine) override {
    const glm::ivec2 size = window_->drawableSize();
    engine.device().setDisplay(size.x, size.y);
    // The device checks every link first (web links only); the browser gets what passes.
    engine.device().setUrlOpener([](const std::string& url) {
      if (SDL_OpenURL(url.c_str()) != 0) Log::warning(std::string("cannot open the browser: ") + SDL_GetError());
    });
    if (options_.audio) {
      std::string error;
      if (auto audio = SdlAudioOutput::open(engine.resources(), &error))
        engine.setAudioOutput(std::move(audio));
      else
        Log::warning("No sound: no audio device could be opened (" + error + "); the game plays silent.");
    }
    renderer_ = createGlRenderer(engine.resources());
    if (options_.spreadRasterThreads) {
      // Workers are found by the names of running threads, so this waits until the GL context and
      // the renderer exist.
      const std::vector<int> cores = spreadSoftwareRasterThreads();
      if (!cores.empty()) {
        std::string list;
        for (int c : cores) list += (list.empty() ? "" : ",") + std::to_string(c);
        Log::trace("software rasteriser: " + std::to_string(cores.size()) + " workers pinned to cores " + list);
      }
    }
  }

  bool beginFrame(Engine& engine) override {
    if (done_ || !renderer_) return false;
    // Taken before the engine's frame runs; endFrame compares it with the time asked for the
    // screenshot.
    frameTime_ = engine.unscaledTime();
    const glm::ivec2 drawable = window_->drawableSize();
    SdlInput::Frame f = input_.poll(engine, layout_, placement(engine), drawable, pixelRatio(), engine.deltaTime());
    if (f.quit) return false;
    if (f.toggleFullscreen) window_->setFullscreen(!window_->fullscreen());
    // The size is asked for again because the full-screen switch just above may have changed it.
    // `lastDrawable_` starts at zero, so the first frame normally comes through here too.
    if (f.resized || drawable != lastDrawable_) resize(engine, window_->drawableSize());
    return true;
  }

  void pointer(Engine& engine, int id, const glm::vec2& windowPoint, bool down) override {
    const glm::ivec2 drawable = window_->drawableSize();
    const glm::vec2 point =
        placement(engine).toScreen(windowPoint * pixelRatio(), static_cast<float>(drawable.y));
    down ? input_.ui().pointerDown(layout_, id, point) : input_.ui().pointerUp(layout_, id, point);
  }

  // Scales UI units to drawable pixels, then turns the y axis round, since UI rectangles grow
  // upwards and the window's y grows downwards. With a height of 720, a rectangle from 100 to 150
  // has its top at 720 - 150 = 570; at a pixel ratio of 2 that is 285 in the window.
  glm::vec4 windowRect(Engine& engine, const RectTransform::Rect& rect) const override {
    const ScreenPlacement p = placement(engine);
    const float ratio = pixelRatio();
    const float height = static_cast<float>(window_->drawableSize().y);
    const glm::vec2 min = p.origin + rect.min * p.scale;
    const glm::vec2 size = rect.size * p.scale;
    return glm::vec4(min.x, height - (min.y + size.y), size.x, size.y) / ratio;
  }

  void endFrame(Engine& engine) override {
    if (!renderer_) return;
    const bool shot = !options_.screenshot.empty();
    // The small allowance covers rounding in summed frame times: ten steps of 0.1 add up to
    // slightly less than 1. Frames before the moment are not drawn at all.
    if (shot && frameTime_ + 1e-9 < options_.screenshotAt) return;

    UiLook look;
    look.hovered = input_.ui().hovered();
    look.pressed = input_.ui().pressed();
    look.selected = input_.ui().selected();
    look.focused = input_.ui().focused();
    const auto now = std::chrono::steady_clock::now();
    // The caret shows for the first half of each second since the window opened: at 1.3 s it is
    // on, at 1.7 s off.
    look.caretVisible = std::fmod(std::chrono::duration<double>(now - created_).count(), 1.0) < 0.5;
    renderer_->render(engine, layout_, look, window_->drawableSize());

    if (shot) {
      ImageData image = renderer_->capture();
      if (!image.writePng(options_.screenshot))
        Log::error("cannot write the screenshot " + options_.screenshot);
      // Set even when writing failed, so the run ends either way.
      done_ = true;
      return;
    }
    window_->present();
    if (options_.dynamicScale) holdBudget(engine);
    if (!presented_) {
      presented_ = true;
      firstFrameMs_ = msSinceProcessStart();
      Log::trace("first frame presented " + std::to_string(static_cast<int>(firstFrameMs_)) + " ms after start");
    }
    if (options_.benchFrames > 0) bench();
  }

 private:
  // Worked out anew on each call, so a change of window or screen size counts at once for input as
  // well as for windowRect.
  ScreenPlacement placement(Engine& engine) const {
    return ScreenPlacement::fit(window_->drawableSize(), screenSize(engine.device()));
  }
  // Drawable pixels per window unit (above 1 on high-density displays).
  float pixelRatio() const {
    const glm::ivec2 drawable = window_->drawableSize();
    const glm::ivec2 units = window_->windowSize();
    return units.x > 0 ? static_cast<float>(drawable.x) / static_cast<float>(units.x) : 1.f;
  }

  // Keeps the game's graphics quality (the render resolution's share of the display) when
  // the window changes size.
  void resize(Engine& engine, const glm::ivec2& size) {
    lastDrawable_ = size;
    Device& d = engine.device();
    // A size of zero is ignored, as it would leave no share to compute from later.
    if (size.x <= 0 || size.y <= 0 || (size.x == d.displayWidth() && size.y == d.displayHeight())) return;
    // The shares must be read before setDisplay changes the size they refer to. A resolution of
    // 960x540 on a 1920x1080 display is one half, so a 1280x720 window gets 640x360.
    const float fx = static_cast<float>(d.resolutionWidth()) / static_cast<float>(std::max(d.displayWidth(), 1));
    const float fy = static_cast<float>(d.resolutionHeight()) / static_cast<float>(std::max(d.displayHeight(), 1));
    const bool full = d.fullscreen();
    d.setDisplay(size.x, size.y);
    d.setResolution(std::max(1, static_cast<int>(std::lround(static_cast<float>(size.x) * fx))),
                    std::max(1, static_cast<int>(std::lround(static_cast<float>(size.y) * fy))), full);
  }

  // Feeds the time since the last present to the render scale; its floor is the lowest
  // graphics quality's size (a quarter of the display) against the chosen resolution. A
  // frame that drew no scene (under a loading cover) says nothing about the scene's cost.
  void holdBudget(Engine& engine) {
    const auto now = std::chrono::steady_clock::now();
    if (lastPresent_ && renderer_->stats().sceneDrawCalls > 0) {
      const Device& d = engine.device();
      const float fx = static_cast<float>(d.displayWidth() / 4) / static_cast<float>(std::max(d.resolutionWidth(), 1));
      const float fy = static_cast<float>(d.displayHeight() / 4) / static_cast<float>(std::max(d.resolutionHeight(), 1));
      // Taking the larger share keeps both axes at or above a quarter of the display. For a
      // display of 1920x1080 and a resolution of 960x540 the floor is 480 / 960 = 0.5; with the
      // resolution already at a quarter it is 1, which leaves no room to shrink.
      scale_.setMinimum(std::min(1.f, std::max(fx, fy)));
      renderer_->setSceneScale(scale_.update(std::chrono::duration<double, std::milli>(now - *lastPresent_).count()));
    }
    // Updated for skipped frames as well, so the next measured time covers one frame and not the
    // whole loading phase.
    lastPresent_ = now;
  }

  void bench() {
    const auto now = std::chrono::steady_clock::now();
    // The first call only starts the clock, so 300 frame times take 301 presented frames.
    if (benchLast_) frameMs_.push_back(std::chrono::duration<double, std::milli>(now - *benchLast_).count());
    benchLast_ = now;
    maxDrawCalls_ = std::max(maxDrawCalls_, renderer_->stats().drawCalls);
    maxSceneDrawCalls_ = std::max(maxSceneDrawCalls_, renderer_->stats().sceneDrawCalls);
    if (static_cast<int>(frameMs_.size()) < options_.benchFrames) return;
    // Every frame's time, one a line, for looking at how slow frames fall.
    if (const char* dump = std::getenv("KUMBARING_FRAME_TIMES")) {
      if (FILE* f = std::fopen(dump, "w")) {
        for (double ms : frameMs_) std::fprintf(f, "%.3f\n", ms);
        std::fclose(f);
      }
    }
    // A sorted copy serves the percentiles: with 300 times, at(0.5) reads index 150 and at(0.99)
    // index 297. The cap on the index keeps a `q` of 1 inside the list.
    std::vector<double> sorted = frameMs_;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))]; };
    const RenderStats& s = renderer_->stats();
    std::printf(
        "bench frames=%zu target=%dx%d window=%dx%d frame_ms_median=%.2f frame_ms_p99=%.2f draw_calls=%d "
        "scene_draw_calls=%d static_batches=%d triangles=%d rss_mb=%.1f peak_rss_mb=%.1f first_frame_ms=%.0f\n",
        sorted.size(), s.target.x, s.target.y, window_->drawableSize().x, window_->drawableSize().y, at(0.5), at(0.99),
        maxDrawCalls_, maxSceneDrawCalls_, s.staticBatches, s.triangles, static_cast<double>(statusKb("VmRSS:")) / 1024.0,
        static_cast<double>(statusKb("VmHWM:")) / 1024.0, firstFrameMs_);
    std::fflush(stdout);
    done_ = true;
  }

  FrontendOptions options_;
  // Members are destroyed in reverse order, so the input and the renderer go before the window
  // whose GL context the renderer draws with. Keep the window declared ahead of them.
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<Renderer> renderer_;
  SdlInput input_;
  UiLayout layout_;
  double frameTime_ = 0;
  bool done_ = false;
  bool presented_ = false;
  glm::ivec2 lastDrawable_{0};
  std::chrono::steady_clock::time_point created_ = std::chrono::steady_clock::now();
  double firstFrameMs_ = -1;
  // Kept apart from `lastPresent_`, which only moves when dynamic scaling is on.
  std::optional<std::chrono::steady_clock::time_point> benchLast_;
  std::optional<std::chrono::steady_clock::time_point> lastPresent_;
  RenderScale scale_;
  std::vector<double> frameMs_;
  int maxDrawCalls_ = 0;
  int maxSceneDrawCalls_ = 0;
};

}  // namespace

std::unique_ptr<Frontend> openWindowFrontend(const FrontendOptions& options, std::string* error) {
  FrontendOptions o = options;
  // Only the exact value "0" has an effect; the variable can switch pinning off but not on.
  if (const char* spread = std::getenv("KUMBARING_SPREAD_RASTER"); spread && std::string(spread) == "0")
    o.spreadRasterThreads = false;
  if (!o.screenshot.empty()) {
    o.window.offscreen = true;
    o.audio = false;
    // A scale that follows frame times would make the picture's sharpness depend on the machine's
    // speed.
    o.dynamicScale = false;
  }
  if (o.benchFrames > 0) {
    // With vsync on, the measured times would show the display's refresh rather than the cost of a
    // frame.
    o.window.vsync = false;
    o.audio = false;
  }
  auto window = SdlWindow::open(o.window, error);
  if (!window) return nullptr;
  return std::make_unique<WindowFrontend>(o, std::move(window));
}

}  // namespace kb
