#pragma once
#include <glm/glm.hpp>

#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// A smoothed follow camera: every physics step it closes `sSpeed` x step of the way to
/// `cameraTarget`'s position plus `dist` (world axes: the offset does not turn with the
/// target), then looks at `lookTarget`.
class CamFollowsPlayer : public Component {
 public:
  static void describe(TypeBuilder<CamFollowsPlayer>& t);
  ObjectRef cameraTarget;
  float sSpeed = 10;
  glm::vec3 dist{0};
  ObjectRef lookTarget;

 protected:
  void fixedUpdate() override;

 private:
  bool reported_ = false;
};

}  // namespace kb
