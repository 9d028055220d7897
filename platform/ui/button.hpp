#pragma once
#include "platform/type_registry.hpp"

namespace kb {

/// A button of the UI model. A click raises `onClick` when the button is interactable and
/// active and enabled; a click on a hidden or disabled button does nothing. A `cancel`
/// button (close, back, continue) is also clicked by Escape, a controller's B and the
/// phone's back key while it is on screen and not covered. A click taken plays `kClickClip`.
class Button : public Component {
 public:
  static void describe(TypeBuilder<Button>& t);
  /// Returns whether the click was taken.
  bool click();
  void Click() { click(); }
  SceneEvent onClick;
  bool interactable = true;
  bool cancel = false;
  /// Heard on every click taken.
  static constexpr const char* kClickClip = "sounds/ui-click.ogg";
};

}  // namespace kb
