/*
 * Runs scene entry as one delayed routine that reads the start point and action from the game
 * state and writes the scene back. Without a player it ends before touching the state or the
 * overlay.
 */
#include "core/scene_init.hpp"

#include "core/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(SceneInit);

void SceneInit::describe(TypeBuilder<SceneInit>& t) { t.field("sceneLoadingOverlay", &SceneInit::sceneLoadingOverlay); }

void SceneInit::start() { startRoutine(PositionThePlayer()); }

Routine SceneInit::PositionThePlayer() {
  co_await WaitSeconds{kPlaceDelay};
  Engine& e = engine();
  GameObject* player = e.find("PlayerArmature");
  if (!player) co_return;
  GameManager* gm = GameManager::instance;
  if (!gm) {
    if (!GameManager::explainMissing(*this)) Log::error("SceneInit: no GameManager; the player is not placed");
    co_return;
  }
  // When no object has that name, the player keeps its present place and the steps below still
  // run.
  if (GameObject* point = e.find(gm->currentStartPoint)) {
    player->transform().setPosition(point->transform().position());
    player->transform().setRotation(point->transform().rotation());
  }
  gm->currentScene = e.activeSceneName();
  gm->SaveGameData();
  if (GameObject* overlay = sceneLoadingOverlay.get()) overlay->setActive(false);
  Log::info("Player is placed!");
  const std::string& action = gm->currentAction;
  if (action.empty()) co_return;
  // The part before the first '-' is the scene: "House-Key" gives "House". Without a '-', the
  // whole action is compared.
  const std::string actionScene = action.substr(0, action.find('-'));
  if (actionScene == e.activeSceneName() && e.templateExists(action)) e.instantiate(action);
}

}  // namespace kb
