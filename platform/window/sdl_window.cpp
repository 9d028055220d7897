/*
 * Opens an SDL window with an OpenGL 3.3 core context and owns both until destruction. Opening
 * depends on its order: hints come before the video subsystem starts, GL attributes before the
 * window is made, and the context after the window. A failure returns null and puts its reason in
 * the caller's string, if one was given.
 */
#include "platform/window/sdl_window.hpp"

#include <SDL2/SDL.h>
#include <cstdlib>

namespace kb {

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& o, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  };
  if (o.offscreen) {
    // The driver is chosen when video starts, so the hint has to be set before that.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  } else if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    // Returns directly and not through `fail`, since no SDL subsystem has been started yet.
    if (error) *error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  // Touch screens send finger events; SDL's mouse events made up from them would click twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("SDL video: ") + SDL_GetError());
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // Even with a display variable set, SDL may end up on a driver that shows nothing; a visible run
  // treats that as having no display.
  if (!o.offscreen && (driver == "offscreen" || driver == "dummy"))
    return fail("no display (SDL picked the " + driver + " video driver)");

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene has its own target with depth
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= o.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.size.x, o.size.y, flags);
  if (!w->window_) return fail(std::string("SDL window: ") + SDL_GetError());
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    std::string why = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(w->window_);
    // Cleared so that the destructor of `w` does not destroy the window a second time.
    w->window_ = nullptr;
    return fail(why);
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // Interval -1 asks for adaptive sync, and where the driver refuses it plain sync (1) is used.
  // Without vsync the first test short-circuits and the interval becomes 0.
  if (!o.vsync || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  return w;
}

SdlWindow::~SdlWindow() {
  // The context goes before its window. Either can be null when opening stopped halfway.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 SdlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 SdlWindow::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void SdlWindow::present() { SDL_GL_SwapWindow(window_); }

void SdlWindow::setFullscreen(bool on) {
  // The flag changes only when SDL accepts the switch, so a toggle based on it starts from the
  // real state.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

}  // namespace kb
