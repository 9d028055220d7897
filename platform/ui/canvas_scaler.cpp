/*
 * Works out how many screen pixels one UI unit takes by blending the width and height ratios of
 * screen to reference. factorFor finds the settings by walking up from an object, and the static
 * factor does the arithmetic.
 */
#include "platform/ui/canvas_scaler.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/ui/screen.hpp"

namespace kb {

KB_COMPONENT(CanvasScaler);

void CanvasScaler::describe(TypeBuilder<CanvasScaler>& t) {
  t.field("referenceResolution", &CanvasScaler::referenceResolution)
      .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::factor(const glm::vec2& screen, const glm::vec2& reference, float match) {
  // The logarithms below need positive ratios.
  if (screen.x <= 0 || screen.y <= 0) return 1;
  const glm::vec2 ref = glm::max(reference, glm::vec2(1));
  const float m = std::clamp(match, 0.f, 1.f);
  const float logW = std::log2(screen.x / ref.x), logH = std::log2(screen.y / ref.y);
  // A 960x1080 screen against 1920x1080 at match 0.5 has logs -1 and 0, so the factor is 2^-0.5,
  // about 0.71.
  return std::exp2(logW + (logH - logW) * m);
}

float CanvasScaler::factor(const glm::vec2& screen) const {
  return factor(screen, referenceResolution, matchWidthOrHeight);
}

float CanvasScaler::factorFor(const GameObject& object) {
  const glm::vec2 screen = screenSize(object.engine().device());
  // A disabled scaler is passed over and the search goes on upward.
  for (const GameObject* o = &object; o; o = o->parent())
    if (const CanvasScaler* s = o->getComponent<CanvasScaler>(); s && s->enabled()) return s->factor(screen);
  return factor(screen, kDefaultReference, kDefaultMatch);
}

}  // namespace kb
