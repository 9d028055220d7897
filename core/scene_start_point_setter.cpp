/*
 * Writes its start point into the game state at start and saves at once, or does nothing without a
 * game state. SceneInit later finds the object by this name.
 */
#include "core/scene_start_point_setter.hpp"

#include "platform/type_registry.hpp"

#include "core/game_manager.hpp"

namespace kb {

KB_COMPONENT(SceneStartPointSetter);

void SceneStartPointSetter::describe(TypeBuilder<SceneStartPointSetter>& t) {
  t.field("targetStartPoint", &SceneStartPointSetter::targetStartPoint);
}

void SceneStartPointSetter::start() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  gm->currentStartPoint = targetStartPoint;
  gm->SaveGameData();
}

}  // namespace kb
