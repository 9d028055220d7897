#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/object_ref.hpp"
#include "platform/ui/rect_transform.hpp"

namespace kb {

class Engine;
class GameObject;
class Button;
class Image;
class InputField;
class Joystick;
class ScrollRect;
class Slider;
class Text;
class TouchPad;

/// Size of a text as drawn: (width, height) in the units of `pixelSize`, wrapped at
/// `wrapWidth` (0 = no wrapping). The width is that of the widest line's glyphs, never the
/// wrap width itself.
using TextMeasure = std::function<glm::vec2(const std::string& text, float pixelSize, float wrapWidth)>;

/// A text's size as DejaVu Sans would roughly draw it, for layouts without a font (the
/// null renderer, headless runs).
glm::vec2 approximateTextSize(const std::string& text, float pixelSize, float wrapWidth);

/// One object of the screen-space UI layer, placed on the screen.
struct UiElement {
  ObjectRef object;
  /// Screen rectangle (render-resolution pixels, y up).
  RectTransform::Rect rect;
  /// Components found on the object (valid while `object` is alive).
  Image* image = nullptr;
  Text* text = nullptr;
  Button* button = nullptr;
  Slider* slider = nullptr;
  InputField* field = nullptr;
  TouchPad* pad = nullptr;
  Joystick* stick = nullptr;
  ScrollRect* scroll = nullptr;
  /// Screen pixels per UI unit here (CanvasScaler).
  float scale = 1;
  /// Text size in screen pixels, and where the text's lines lie (centred in the rect).
  float fontPixels = 0;
  RectTransform::Rect textBounds;
  /// Only this part of the screen shows the element and takes its pointer (scroll views
  /// clip their lists); the whole screen otherwise.
  RectTransform::Rect clip;
  /// Nearest UI ancestor element, or -1.
  int parent = -1;

  bool control() const { return button || slider || field || pad || stick; }
  /// Takes a pointer where it lies: controls, images (unless they opt out) and scroll
  /// views. Text labels never do.
  bool catchesPointer() const;
};

/// Places the UI objects of the scene on the screen, in drawing order (scene order, parents
/// before their children, so later elements lie on top). A UI object is one carrying a
/// RectTransform or a UI component (Text, Image, Button, Slider, InputField, TouchPad,
/// Joystick). Objects with a RectTransform are placed by it. Without one, an object takes
/// its parent's rectangle (the whole screen at the top) moved by its local position, and a
/// control (Button, Slider, InputField, Joystick) gets a default size centred there. All
/// positions, sizes and font sizes are UI units (see CanvasScaler; by default a screen
/// 1080 units high), so the layer keeps its proportions at every window size and render
/// resolution.
class UiLayout {
 public:
  static constexpr float kReferenceHeight = 1080;
  static constexpr glm::vec2 kButtonSize{240, 64};
  static constexpr glm::vec2 kSliderSize{480, 36};
  static constexpr glm::vec2 kFieldSize{480, 64};
  static constexpr glm::vec2 kJoystickSize{280, 280};

  /// Rebuilds from the engine's scene; `measure` sizes texts for hit testing.
  void build(Engine& engine, const TextMeasure& measure);
  const std::vector<UiElement>& elements() const { return elements_; }
  glm::vec2 screenSize() const { return screen_; }
  /// Screen pixels per UI unit where no CanvasScaler says otherwise.
  float scale() const { return scale_; }

  /// The topmost element under a screen point that takes pointer input (catchesPointer,
  /// within its clip). -1 when the point hits no UI.
  int hit(const glm::vec2& point) const;
  /// The element itself or its nearest ancestor that is a control; -1 when none.
  int controlFor(int element) const;
  /// The element itself or its nearest ancestor with a ScrollRect; -1 when none.
  int scrollFor(int element) const;
  /// The element of a live object, or -1.
  int find(const ObjectRef& object) const;

 private:
  // `parentRect`: the nearest UI ancestor's rectangle (where plain objects lie);
  // `rectParent`: the parent's RectTransform rectangle or the screen (where a
  // RectTransform lies).
  void walk(GameObject& object, int parent, const RectTransform::Rect& parentRect,
            const RectTransform::Rect& rectParent, float scale, const RectTransform::Rect& clip);

  std::vector<UiElement> elements_;
  glm::vec2 screen_{0};
  float scale_ = 1;
  const TextMeasure* measure_ = nullptr;
};

}  // namespace kb
