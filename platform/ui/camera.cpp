/*
 * Finds the main camera and projects world points to screen pixels. A point is turned into the
 * camera's own space, divided by its depth and the field of view, then mapped from [-1, 1] to
 * pixels.
 */
#include "platform/ui/camera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/ui/screen.hpp"

namespace kb {

Camera* Camera::main(const Engine& engine) {
  for (GameObject* o : engine.findAllWithTag("MainCamera"))
    for (Camera* c : o->getComponents<Camera>())
      if (c->enabled()) return c;
  return nullptr;
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
  return worldToScreenPoint(world, screenSize(engine().device()));
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world, const glm::vec2& size) const {
  const Transform& t = transform();
  const glm::vec3 view = glm::inverse(t.rotation()) * (world - t.position());
  constexpr float kTinyDepth = 1e-6f;
  float depth = view.z;
  if (std::abs(depth) < kTinyDepth) depth = std::signbit(depth) ? -kTinyDepth : kTinyDepth;
  // The field of view is held to what the renderer draws with, so a point lands where the
  // picture shows it.
  const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
  const float aspect = size.y > 0 ? size.x / size.y : 1.0f;
  const float ndcX = view.x / (depth * tanHalf * aspect);
  const float ndcY = view.y / (depth * tanHalf);
  // With a 90 degree view and height 1080, view (0, 5, 10) gives ndcY 0.5 and y 810. The true
  // depth is returned, not the adjusted one.
  return {(ndcX + 1) * 0.5f * size.x, (ndcY + 1) * 0.5f * size.y, view.z};
}

}  // namespace kb
