/*
 * Fits the screen into a window and maps window points back to screen pixels.
 */
#include <algorithm>

#include "platform/render/renderer.hpp"

namespace kb {

ScreenPlacement ScreenPlacement::fit(const glm::ivec2& window, const glm::vec2& screen) {
  ScreenPlacement p;
  // An empty window or screen keeps the defaults: size 0, scale 1.
  if (window.x <= 0 || window.y <= 0 || screen.x <= 0 || screen.y <= 0) return p;
  // The tighter axis decides: 1280x720 in 1920x1200 gives min(1.5, 1.67) = 1.5, size 1920x1080 and
  // origin (0, 60).
  p.scale = std::min(static_cast<float>(window.x) / screen.x, static_cast<float>(window.y) / screen.y);
  p.size = glm::round(screen * p.scale);
  p.origin = glm::floor((glm::vec2(window) - p.size) * 0.5f);
  return p;
}

glm::vec2 ScreenPlacement::toScreen(const glm::vec2& windowPoint, float windowHeight) const {
  const glm::vec2 fromBottom(windowPoint.x, windowHeight - windowPoint.y);
  return scale > 0 ? (fromBottom - origin) / scale : glm::vec2(0);
}

}  // namespace kb
