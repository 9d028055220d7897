/*
 * Waits in a routine begun by start, then loads the scene. The delay is read when the wait begins,
 * but sceneName only after it ends.
 */
#include "core/change_scene_after_seconds.hpp"

#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(ChangeSceneAfterSeconds);

void ChangeSceneAfterSeconds::describe(TypeBuilder<ChangeSceneAfterSeconds>& t) {
  t.field("sceneName", &ChangeSceneAfterSeconds::sceneName).field("timer", &ChangeSceneAfterSeconds::timer);
}

void ChangeSceneAfterSeconds::start() { startRoutine(ChangeScene()); }

Routine ChangeSceneAfterSeconds::ChangeScene() {
  co_await WaitSeconds{timer};
  engine().loadScene(sceneName);
}

}  // namespace kb
