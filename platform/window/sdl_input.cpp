/*
 * Turns SDL events and controller state into engine input and UI interaction. Each poll drains the
 * event queue first: pointer events go to the UI, while keys and buttons are offered to text entry
 * or the menu before the game gets them by name. Then it reads the held movement keys and the
 * sticks and hands both to the UI interaction in one apply call. Mouse and finger positions are
 * converted to screen points on the way in, so the UI interaction deals with one coordinate
 * system.
 */
#include "platform/window/sdl_input.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"

namespace kb {
namespace {

// Fingers are numbered from 1 upwards, so they do not collide with the mouse.
constexpr int kMousePointer = 0;

// Compares magnitudes but keeps the sign: of -1 and 0.4 it returns -1. A tie goes to `a`.
float strongest(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }

// Arrow keys and the d-pad move the menu selection once something is selected, while the
// game clock stands (a pause menu), and always where no on-screen stick or pad shows (in
// play they walk).
bool navigating(const Engine& engine, const UiLayout& layout, const UiInteraction& ui) {
  if (ui.selected().alive() || engine.timeScale() == 0) return true;
  for (const UiElement& e : layout.elements())
    if (e.object.alive() && (e.stick || e.pad)) return false;
  return true;
}

bool arrow(SDL_Keycode key, glm::vec2& direction) {
  switch (key) {
    case SDLK_UP: direction = {0, 1}; return true;
    case SDLK_DOWN: direction = {0, -1}; return true;
    case SDLK_LEFT: direction = {-1, 0}; return true;
    case SDLK_RIGHT: direction = {1, 0}; return true;
    default: return false;
  }
}

bool dpad(Uint8 button, glm::vec2& direction) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: direction = {0, 1}; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: direction = {0, -1}; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: direction = {-1, 0}; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: direction = {1, 0}; return true;
    default: return false;
  }
}

}  // namespace

SdlInput::SdlInput() {
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // Controllers are kept by instance id, because the device index used to open one can change as
  // others come and go.
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i))
      if (SDL_GameController* c = SDL_GameControllerOpen(i))
        controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
  // Matches the initial `textInput_` of false; poll only calls SDL again when that state changes.
  SDL_StopTextInput();
}

SdlInput::~SdlInput() {
  // The handles have to be closed while the controller subsystem is still running.
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Relies on SDL's key codes for letters, digits and F1 to F12 being consecutive: SDLK_c is two
// past SDLK_a and gives "C". An empty result means the game has no name for the key, and poll then
// passes nothing on.
std::string SdlInput::keyName(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
  if (key >= SDLK_0 && key <= SDLK_9) return "Alpha" + std::to_string(key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(key - SDLK_F1 + 1);
  switch (key) {
    case SDLK_SPACE: return "Space";
    case SDLK_ESCAPE: return "Escape";
    case SDLK_AC_BACK: return "Back";  // Android's back key
    case SDLK_RETURN: return "Return";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_TAB: return "Tab";
    case SDLK_UP: return "UpArrow";
    case SDLK_DOWN: return "DownArrow";
    case SDLK_LEFT: return "LeftArrow";
    case SDLK_RIGHT: return "RightArrow";
    case SDLK_LSHIFT: return "LeftShift";
    case SDLK_RSHIFT: return "RightShift";
    case SDLK_LCTRL: return "LeftControl";
    case SDLK_RCTRL: return "RightControl";
    default: return "";
  }
}

// Of several controllers the one tilted furthest wins, so an idle one does not weaken the one in
// use.
glm::vec2 SdlInput::stick(SDL_GameControllerAxis ax, SDL_GameControllerAxis ay) const {
  glm::vec2 best(0);
  for (const auto& [id, c] : controllers_) {
    // SDL's y axis points down; the game's up is positive.
    glm::vec2 v(SDL_GameControllerGetAxis(c, ax) / 32767.f, -SDL_GameControllerGetAxis(c, ay) / 32767.f);
    // SDL's range reaches down to -32768, which divided by 32767 is slightly beyond -1.
    v = glm::clamp(v, glm::vec2(-1), glm::vec2(1));
    const float len = glm::length(v);
    // Rescales what lies outside the dead zone so that movement starts from 0 instead of jumping
    // to 0.2: a tilt of 0.6 along one axis becomes (0.6 - 0.2) / 0.8 = 0.5, and a full one stays
    // 1. The first case also keeps a length of 0 out of the division.
    v = len < kDeadZone ? glm::vec2(0) : v * ((len - kDeadZone) / (1 - kDeadZone) / len);
    if (glm::length(v) > glm::length(best)) best = v;
  }
  return best;
}

// Reads SDL's current state rather than events, so it belongs after the event loop, which brings
// that state up to date. Typing silences the keyboard part only; controllers still move.
glm::vec2 SdlInput::moveVector() const {
  glm::vec2 keys(0);
  if (!ui_.typing()) {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    // Opposite keys cancel out: D and A together give 0. Scan codes stand for positions on the
    // keyboard, so the four letter keys stay in the same place on other layouts.
    keys.x = static_cast<float>((k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT]) - (k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT]));
    keys.y = static_cast<float>((k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP]) - (k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN]));
  }
  glm::vec2 pad = stick(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
  for (const auto& [id, c] : controllers_) {
    pad.x = strongest(pad.x, static_cast<float>(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) -
                                                SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)));
    pad.y = strongest(pad.y, static_cast<float>(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) -
                                                SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)));
  }
  return {strongest(keys.x, pad.x), strongest(keys.y, pad.y)};
}

SdlInput::Frame SdlInput::poll(Engine& engine, const UiLayout& layout, const ScreenPlacement& placement,
                               const glm::ivec2& drawable, float pixelRatio, double frameTime) {
  Frame frame;
  const float height = static_cast<float>(drawable.y);
  // Mouse events come in window units and need the pixel ratio, while SDL gives fingers as
  // fractions of the window, which are multiplied by the drawable size directly.
  auto mousePoint = [&](int x, int y) {
    return placement.toScreen(glm::vec2(static_cast<float>(x), static_cast<float>(y)) * pixelRatio, height);
  };
  auto fingerPoint = [&](float x, float y) { return placement.toScreen(glm::vec2(x, y) * glm::vec2(drawable), height); };

  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: frame.quit = true; break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) frame.resized = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = ev.type == SDL_KEYDOWN;
        // Stands before the typing check, so F11 works in a text field too. The repeat test keeps
        // a held key from switching back and forth.
        if (down && ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat) frame.toggleFullscreen = true;
        if (ui_.typing() && ev.key.keysym.sym != SDLK_ESCAPE) {
          // Key repeats are let through here, so holding Backspace goes on deleting.
          if (down && ev.key.keysym.sym == SDLK_BACKSPACE) ui_.backspace();
          if (down && (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER)) ui_.submit();
          break;
        }
        const SDL_Keycode sym = ev.key.keysym.sym;
        glm::vec2 direction;
        // Comes before repeats are dropped, so a held arrow keeps moving the selection. There is
        // no break: the game still gets the arrow key by name.
        if (down && arrow(sym, direction) && navigating(engine, layout, ui_)) ui_.navigate(layout, direction);
        if (down && sym == SDLK_TAB && !ev.key.repeat) ui_.navigate(layout, {0, -1});
        // From here on a held key counts as one press.
        if (ev.key.repeat) break;
        // Enter on a selected button and Escape (or back) on a cancel button are taken by
        // the menu; otherwise the game sees them.
        if (down && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && ui_.pressSelected(layout)) break;
        if (down && (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) && ui_.cancel(layout)) break;
        const std::string name = keyName(sym);
        if (!name.empty()) engine.input().setKey(name, down);
        break;
      }
      case SDL_TEXTINPUT:
        if (ui_.typing()) ui_.typeText(ev.text.text);
        break;
      case SDL_MOUSEMOTION:
        // SDL also reports touches as mouse events under this id. They are skipped here and in the
        // other mouse cases, because the finger events below already handle them.
        if (ev.motion.which != SDL_TOUCH_MOUSEID) ui_.pointerMove(layout, kMousePointer, mousePoint(ev.motion.x, ev.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.which == SDL_TOUCH_MOUSEID) break;
        if (ev.button.button == SDL_BUTTON_LEFT) ui_.pointerDown(layout, kMousePointer, mousePoint(ev.button.x, ev.button.y));
        // A phone has no mouse: there the view turns only by touch (the touch pad, a drag).
        if (ev.button.button == SDL_BUTTON_RIGHT && !engine.device().mobile())
          ui_.lookDown(layout, kMousePointer, mousePoint(ev.button.x, ev.button.y));
        break;
      case SDL_MOUSEWHEEL: {
        if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
        // The wheel event is placed by asking for the mouse position, which decides what gets
        // scrolled.
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        const float notches = static_cast<float>(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y);
        ui_.wheel(layout, mousePoint(x, y), notches);
        break;
      }
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID) break;
        // Both buttons act as the same pointer, so letting go of either ends its press or its look
        // drag.
        if (ev.button.button == SDL_BUTTON_LEFT || ev.button.button == SDL_BUTTON_RIGHT)
          ui_.pointerUp(layout, kMousePointer, mousePoint(ev.button.x, ev.button.y));
        break;
      case SDL_FINGERDOWN: {
        // Each touch gets a fresh number, even when SDL uses a finger id again.
        const int id = fingers_[ev.tfinger.fingerId] = nextFinger_++;
        ui_.pointerDown(layout, id, fingerPoint(ev.tfinger.x, ev.tfinger.y));
        break;
      }
      case SDL_FINGERMOTION:
        if (auto it = fingers_.find(ev.tfinger.fingerId); it != fingers_.end())
          ui_.pointerMove(layout, it->second, fingerPoint(ev.tfinger.x, ev.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (auto it = fingers_.find(ev.tfinger.fingerId); it != fingers_.end()) {
          ui_.pointerUp(layout, it->second, fingerPoint(ev.tfinger.x, ev.tfinger.y));
          fingers_.erase(it);
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index, but in the removal event it is the instance id, the key
        // of `controllers_`.
        if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which))
          controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = controllers_.find(ev.cdevice.which); it != controllers_.end()) {
          SDL_GameControllerClose(it->second);
          controllers_.erase(it);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
        glm::vec2 direction;
        if (down && dpad(ev.cbutton.button, direction) && navigating(engine, layout, ui_)) ui_.navigate(layout, direction);
        // Only a press can be taken by the menu. The release goes to the engine in any case, so
        // "Space" cannot stay down because a button was selected in between; B and "Escape" work
        // alike.
        if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_A && !(down && ui_.pressSelected(layout)))
          engine.input().setKey("Space", down);
        if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_B && !(down && ui_.cancel(layout)))
          engine.input().setKey("Escape", down);
        if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_X) engine.input().setKey("GamepadX", down);
        if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_START) engine.input().setKey("GamepadStart", down);
        break;
      }
      default: break;
    }
  }

  // Comes after the events, since a press among them may have moved the focus into or out of a
  // text field.
  if (ui_.typing() != textInput_) {
    textInput_ = ui_.typing();
    textInput_ ? SDL_StartTextInput() : SDL_StopTextInput();
  }
  // Scaling by the frame time makes the turn independent of the frame rate: a full tilt gives 900
  // units a second, or 15 in a frame of 1/60 s.
  const glm::vec2 look = stick(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY) * kStickLookSpeed *
                         static_cast<float>(frameTime);
  ui_.apply(engine, layout, moveVector(), look);
  return frame;
}

}  // namespace kb
