/*
 * The touched object's name doubles as the scene to load. Progress is saved before the load so
 * that it already names the new scene; without a GameManager the jump still happens.
 */
#include "core/scene_jumper_detector.hpp"

#include "core/game_manager.hpp"
#include "platform/colliders.hpp"
#include "platform/engine.hpp"

namespace kb {

KB_COMPONENT(SceneJumperDetector);

void SceneJumperDetector::describe(TypeBuilder<SceneJumperDetector>& t) {
  t.field("triggerTag", &SceneJumperDetector::triggerTag);
}

void SceneJumperDetector::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag(triggerTag)) return;
  const std::string scene = other.gameObject().name();
  if (GameManager* gm = GameManager::instance) {
    gm->currentScene = scene;
    gm->SaveGameData();
  }
  engine().loadScene(scene);
}

}  // namespace kb
