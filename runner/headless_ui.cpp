/*
 * Feeds pointer events and held sticks to the UI interaction without drawing. The layout counts y
 * upwards and the window downwards, so points and rectangles are flipped by the screen height: at
 * height 1080, window y 100 is layout y 980.
 */
#include "runner/headless_ui.hpp"

#include "platform/engine.hpp"
#include "platform/ui/screen.hpp"

namespace kb {

void HeadlessUi::pointer(Engine& engine, int id, const glm::vec2& windowPoint, bool down) {
  const glm::vec2 screen = screenSize(engine.device());
  layout_.build(engine, approximateTextSize);
  const glm::vec2 point(windowPoint.x, screen.y - windowPoint.y);
  down ? interaction_.pointerDown(layout_, id, point) : interaction_.pointerUp(layout_, id, point);
}

bool HeadlessUi::beginFrame(Engine& engine) {
  const bool held = interaction_.holdsStick();
  // steered_ holds last frame's state, so apply runs once more after a release.
  if (held || steered_) {
    layout_.build(engine, approximateTextSize);
    interaction_.apply(engine, layout_, glm::vec2(0), glm::vec2(0));
  }
  steered_ = held;
  return true;
}

glm::vec4 HeadlessUi::windowRect(Engine& engine, const RectTransform::Rect& rect) const {
  const float height = screenSize(engine.device()).y;
  return {rect.min.x, height - (rect.min.y + rect.size.y), rect.size.x, rect.size.y};
}

}  // namespace kb
