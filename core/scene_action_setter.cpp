/*
 * Writes its action into the game state at start and saves at once; without a game state it does
 * nothing. An empty action makes SceneInit create no set-piece.
 */
#include "core/scene_action_setter.hpp"

#include "platform/type_registry.hpp"

#include "core/game_manager.hpp"

namespace kb {

KB_COMPONENT(SceneActionSetter);

void SceneActionSetter::describe(TypeBuilder<SceneActionSetter>& t) {
  t.field("actionToSet", &SceneActionSetter::actionToSet);
}

void SceneActionSetter::start() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  gm->currentAction = actionToSet;
  gm->SaveGameData();
}

}  // namespace kb
