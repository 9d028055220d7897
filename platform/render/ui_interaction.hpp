#pragma once
#include <glm/glm.hpp>
#include <map>
#include <string>

#include "platform/object_ref.hpp"
#include "platform/render/ui_layout.hpp"

namespace kb {

class Engine;

/// Turns pointers (the mouse and every finger) and typed text into actions on the UI
/// layer, with the same rules for a mouse and a touch screen:
///   - a pointer goes down on the topmost element under it and keeps that element's
///     control (the element or its nearest control ancestor) until it goes up;
///   - a Button is clicked when the pointer goes up over the button it went down on; one
///     with a HoldKey holds its key from the pointer's down to its up;
///   - a Slider follows the pointer along its width while held;
///   - an InputField takes the keyboard when pressed; typing changes its text, Enter or
///     pressing anywhere else ends the edit (onEndEdit);
///   - a Joystick reads the pointer's offset from its centre, in [-1, 1] on both axes;
///   - a TouchPad, or a drag that starts on no UI at all, turns the view: its movement is
///     the touch pads' drag of the frame;
///   - a press inside a scroll view that moves more than kDragUnits drags its list (a
///     button pressed there is then not clicked); the wheel scrolls the view under it;
///   - the keyboard and a controller select buttons and sliders: navigate() moves the
///     selection to the nearest one on screen in a direction (one not covered by
///     anything), pressSelected() clicks it, a selected slider steps with left and right;
///     cancel() clicks the topmost uncovered `cancel` button.
/// Points are screen pixels of the UI layer (y up). The layout is the one drawn last.
class UiInteraction {
 public:
  void pointerDown(const UiLayout& layout, int pointer, const glm::vec2& point);
  void pointerMove(const UiLayout& layout, int pointer, const glm::vec2& point);
  void pointerUp(const UiLayout& layout, int pointer, const glm::vec2& point);
  /// A pointer that only turns the view, wherever it is (the mouse's right button).
  void lookDown(const UiLayout& layout, int pointer, const glm::vec2& point);
  /// Where the mouse hovers when no button is held (for hover looks).
  void hover(const UiLayout& layout, const glm::vec2& point);
  /// The mouse wheel over `point`: `notches` up (positive) or down.
  void wheel(const UiLayout& layout, const glm::vec2& point, float notches);

  /// Moves the selection one step in `direction` (screen axes, y up). With nothing
  /// selected it selects the first selectable control in the scene's order (a menu's
  /// first button). False when there is nothing to select.
  bool navigate(const UiLayout& layout, const glm::vec2& direction);
  /// Clicks the selected button; false when no button is selected.
  bool pressSelected(const UiLayout& layout);
  /// Clicks the topmost uncovered cancel button; false when there is none.
  bool cancel(const UiLayout& layout);
  ObjectRef selected() const { return selected_; }
  void clearSelection() { selected_ = {}; }
  /// Moves a press inside a scroll view this far (UI units) and it becomes a drag.
  static constexpr float kDragUnits = 12;

  /// True while an InputField has the keyboard.
  bool typing() const { return focused_.alive(); }
  void typeText(const std::string& utf8);
  void backspace();
  /// Enter: ends the edit of the focused field.
  void submit();

  /// Writes the frame's results into the engine: every TouchPad's drag (pointer drags in UI
  /// units, so a turn does not depend on the window or the graphics quality, plus `look`,
  /// e.g. from a gamepad's right stick, in the same units), every Joystick's value and the
  /// "Horizontal" and "Vertical" axes (the strongest of `move` and a held joystick). Then
  /// starts a new frame's drag.
  void apply(Engine& engine, const UiLayout& layout, const glm::vec2& move, const glm::vec2& look);

  /// True while a pointer holds an on-screen joystick.
  bool holdsStick() const;

  ObjectRef hovered() const { return hovered_; }
  ObjectRef pressed() const;
  ObjectRef focused() const { return focused_; }

 private:
  enum class Grab { None, Button, Slider, Field, Pad, Stick, Look, Scroll };
  struct Pointer {
    Grab grab = Grab::None;
    ObjectRef target;
    RectTransform::Rect rect;
    glm::vec2 last{0};
    glm::vec2 stick{0};
    /// The scroll view the press began in, where it began, and its UI scale.
    ObjectRef scroll;
    glm::vec2 origin{0};
    float scale = 1;
  };

  void endEdit();
  void follow(Pointer& p, const glm::vec2& point);
  /// Whether the element's centre is on top there: nothing covers it.
  static bool uncovered(const UiLayout& layout, int element);
  static bool selectable(const UiElement& e);

  std::map<int, Pointer> pointers_;
  ObjectRef hovered_;
  ObjectRef focused_;
  ObjectRef selected_;
  glm::vec2 drag_{0};
};

}  // namespace kb
