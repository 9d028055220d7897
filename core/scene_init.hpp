#pragma once
#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// Scene entry: 1.5 s after the scene starts, places "PlayerArmature" at the saved start
/// point, records the scene, hides the loading cover and creates the current action's
/// set-piece when the action belongs to this scene. Lives on the object named "SceneInit".
class SceneInit : public Component {
 public:
  static void describe(TypeBuilder<SceneInit>& t);
  ObjectRef sceneLoadingOverlay;

  static constexpr double kPlaceDelay = 1.5;

 protected:
  void start() override;

 private:
  Routine PositionThePlayer();
};

}  // namespace kb
