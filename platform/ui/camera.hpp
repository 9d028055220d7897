#pragma once
#include <glm/glm.hpp>

#include "platform/type_registry.hpp"

namespace kb {

class Engine;

/// A perspective camera looking along its object's forward (+Z), with its object's up as
/// the screen's up. The camera on the object tagged "MainCamera" is the main one.
class Camera : public Component {
 public:
  static void describe(TypeBuilder<Camera>& t);
  float fieldOfView = 60;  // vertical, degrees; drawn and projected within [1, 179]
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  /// The scene's main camera: the first enabled Camera on an object active in the
  /// hierarchy and tagged "MainCamera", in creation order; null when there is none.
  static Camera* main(const Engine& engine);

  /// Projects a world point to screen pixels of the engine's screen (screenSize of the
  /// device): x from the left, y from the bottom, z the depth in world units along the
  /// camera's forward (positive in front, 0 in the camera's plane, negative behind).
  glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
  /// The same for a screen of `screenSize` pixels. Points behind the camera project
  /// mirrored through the centre, as a perspective divide gives; a point in the camera's
  /// plane (depth 0) is divided by a tiny depth of its sign, so x and y stay finite.
  glm::vec3 worldToScreenPoint(const glm::vec3& world, const glm::vec2& screenSize) const;
};

}  // namespace kb
