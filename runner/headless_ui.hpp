#pragma once
#include "platform/render/ui_interaction.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/window/frontend.hpp"

namespace kb {

/// The UI's pointer handling without a window: a headless run's "window" is the screen
/// itself (render-resolution pixels from the top left). A pointer event lays the UI out
/// from the scene as it is now (texts measured as the null renderer does) and goes through
/// the same UiInteraction as the mouse and the fingers of a window.
class HeadlessUi : public Frontend {
 public:
  void attach(Engine&) override {}
  /// A held on-screen joystick steers as a finger on it does in a window: while a script's
  /// pointer holds it, its value and the movement axes follow it every frame, and they come
  /// back to rest in the frame after the release. Otherwise the axes stay the script's.
  bool beginFrame(Engine& engine) override;
  void endFrame(Engine&) override {}
  void pointer(Engine& engine, int id, const glm::vec2& windowPoint, bool down) override;
  glm::vec4 windowRect(Engine& engine, const RectTransform::Rect& rect) const override;

 private:
  UiLayout layout_;
  UiInteraction interaction_;
  bool steered_ = false;
};

}  // namespace kb
