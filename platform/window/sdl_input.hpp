#pragma once
#include <SDL2/SDL.h>
#include <glm/glm.hpp>
#include <map>
#include <string>

#include "platform/render/renderer.hpp"
#include "platform/render/ui_interaction.hpp"

namespace kb {

class Engine;

/// Maps the desktop's keyboard, mouse, touch screen and game controllers onto the engine:
///   - WASD or the arrow keys, a controller's left stick or d-pad: the "Horizontal" and
///     "Vertical" axes and the on-screen joystick;
///   - dragging with the right mouse button anywhere (not when the device is mobile), the
///     left button on a touch pad or on no UI, or a controller's right stick: the touch
///     pads' drag (the view turn);
///   - the left mouse button and fingers: UI presses (buttons, sliders, fields, joystick);
///     the wheel scrolls the scroll view under the mouse;
///   - menus: the arrow keys, Tab and a controller's d-pad move the selection between
///     buttons (while a button is selected, while the game clock stands, or where no
///     on-screen joystick or touch pad shows), Enter or A clicks the selected button, Escape, B or the phone's back key
///     click the cancel button on screen;
///   - keys by name ("Space", "Escape", "Return", "A".."Z", "Alpha0".."Alpha9",
///     "UpArrow", "LeftShift", "F1".. ); a controller's A button is "Space", B is "Escape",
///     the back key "Escape", when the menu did not take them;
///   - typed text and Backspace / Enter while a text field has the keyboard (keys then do
///     not reach the game);
///   - F11 toggles full screen.
class SdlInput {
 public:
  /// UI units (of a screen 1080 high) a full tilt of the right stick drags the touch pads
  /// by per second: the stick turns the view through the pads' axis speeds, as the mouse does.
  static constexpr float kStickLookSpeed = 900;
  static constexpr float kDeadZone = 0.2f;

  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  struct Frame {
    bool quit = false;
    bool toggleFullscreen = false;
    bool resized = false;
  };

  /// Reads every pending event. `placement` maps window pixels to screen pixels;
  /// `pixelRatio` is drawable pixels per window unit.
  Frame poll(Engine& engine, const UiLayout& layout, const ScreenPlacement& placement, const glm::ivec2& drawable,
             float pixelRatio, double frameTime);
  UiInteraction& ui() { return ui_; }

 private:
  glm::vec2 moveVector() const;
  glm::vec2 stick(SDL_GameControllerAxis x, SDL_GameControllerAxis y) const;
  static std::string keyName(SDL_Keycode key);

  UiInteraction ui_;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  std::map<SDL_FingerID, int> fingers_;
  int nextFinger_ = 1;
  bool textInput_ = false;
};

}  // namespace kb
