#include "core/scene_jumper_detector.hpp"

#include "core/game_manager.hpp"
#include "platform/colliders.hpp"
#include "platform/engine.hpp"
#include "platform/resources.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(SceneJumperDetector);

void SceneJumperDetector::describe(TypeBuilder<SceneJumperDetector>& t) {
  t.field("triggerTag", &SceneJumperDetector::triggerTag);
}

void SceneJumperDetector::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag(triggerTag)) return;
  const std::string scene = other.gameObject().name();
  // A jumper naming no scene file must not record it: the load fails (logged, the player
  // stays), and saved progress keeps pointing at a scene that exists.
  if (!engine().resources().scenePath(scene)) {
    engine().loadScene(scene);
    return;
  }
  if (GameManager* gm = GameManager::instance) {
    gm->currentScene = scene;
    gm->SaveGameData();
  }
  engine().loadScene(scene);
}

}  // namespace kb
