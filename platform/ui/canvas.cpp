/*
 * Registers Canvas and reads a root's sorting order, with a disabled Canvas counting as none.
 */
#include "platform/ui/canvas.hpp"

namespace kb {

KB_COMPONENT(Canvas);

void Canvas::describe(TypeBuilder<Canvas>& t) { t.field("sortingOrder", &Canvas::sortingOrder); }

int Canvas::orderOf(const GameObject& root) {
  const auto* canvas = root.getComponent<Canvas>();
  return canvas && canvas->enabled() ? canvas->sortingOrder : 0;
}

}  // namespace kb
