#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace kb {

/// Settings of the game's window.
struct WindowOptions {
  std::string title = "Kumbaring";
  glm::ivec2 size{1280, 720};
  /// Draw without showing anything on a display (SDL's offscreen driver): screenshots.
  bool offscreen = false;
  /// Wait for the display's refresh when presenting.
  bool vsync = true;
};

/// An SDL window with an OpenGL 3.3 core context, current on the calling thread.
class SdlWindow {
 public:
  /// Opens the window; null with `error` set when there is no display (and `offscreen` is
  /// not asked for) or no GL 3.3 context can be made.
  static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Size of the drawable area in pixels.
  glm::ivec2 drawableSize() const;
  /// Size in the units mouse events use (differs from pixels on high-density displays).
  glm::ivec2 windowSize() const;
  void present();
  void setFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  SDL_Window* handle() const { return window_; }

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
};

}  // namespace kb
