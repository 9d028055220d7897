#pragma once
#include "platform/type_registry.hpp"

namespace kb {

/// A camera. The camera object tagged "MainCamera" is the main one.
class Camera : public Component {
 public:
  static void describe(TypeBuilder<Camera>& t);
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
};

}  // namespace kb
