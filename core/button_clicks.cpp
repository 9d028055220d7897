/*
 * Turns menu button presses into engine, device and game-state calls. Two kinds of work meet here:
 * showing or hiding pages held by object references, which does nothing when a reference is empty,
 * and story actions that go through GameManager::instance and stop when it is null. Methods are
 * bound by the names given in describe.
 */
#include "core/button_clicks.hpp"

#include "core/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(ButtonClicks);

void ButtonClicks::describe(TypeBuilder<ButtonClicks>& t) {
  t.field("howToPlay", &ButtonClicks::howToPlay)
      .field("graphicQ", &ButtonClicks::graphicQ)
      .method("OpenScene", &ButtonClicks::OpenScene)
      .method("Quit", &ButtonClicks::Quit)
      .method("PlayTheGame", &ButtonClicks::PlayTheGame)
      .method("ShowHowToPlay", &ButtonClicks::ShowHowToPlay)
      .method("HideHowToPlay", &ButtonClicks::HideHowToPlay)
      .method("ShowGraphicQ", &ButtonClicks::ShowGraphicQ)
      .method("HideGraphicQ", &ButtonClicks::HideGraphicQ)
      .method("OpenUrl", &ButtonClicks::OpenUrl)
      .method("ResetGame", &ButtonClicks::ResetGame)
      .method("SetGraphic", &ButtonClicks::SetGraphic)
      .method("SpawnTemplate", &ButtonClicks::SpawnTemplate);
}

// Both pages may be left active in the scene data; this hides them once the component starts.
void ButtonClicks::start() {
  HideHowToPlay();
  HideGraphicQ();
}

void ButtonClicks::OpenScene(const std::string& sceneName) { engine().loadScene(sceneName); }

void ButtonClicks::Quit() { engine().device().quit(); }

void ButtonClicks::PlayTheGame() {
  GameManager* gm = GameManager::instance;
  if (!gm) {
    // The error is logged only when explainMissing returns false, so a missing manager is not
    // reported twice.
    if (!GameManager::explainMissing(*this)) Log::error("ButtonClicks: no GameManager; the game is not started");
    return;
  }
  // A scene saved by a door or jumper that names no scene file would fail on every press
  // and keep the player in the menu: the story starts again from its first scene instead.
  if (!engine().resources().scenePath(gm->currentScene)) {
    Log::warning("Saved scene '" + outsideText(gm->currentScene) + "' does not exist; starting the story from " +
                 GameManager::kFirstScene);
    // Scene and start point are replaced as a pair, since the saved start point belonged to the
    // scene that is gone. Saving at once means the next run does not meet the same missing scene.
    gm->currentScene = GameManager::kFirstScene;
    gm->currentStartPoint = GameManager::kFirstStartPoint;
    gm->SaveGameData();
  }
  // The overlay is requested before the scene load, and only after the checks above, so a press
  // that returns early never leaves the screen covered.
  engine().instantiate(kLoadingOverlay);
  engine().loadScene(gm->currentScene);
}

void ButtonClicks::ShowHowToPlay() {
  if (GameObject* page = howToPlay.get()) page->setActive(true);
}

void ButtonClicks::HideHowToPlay() {
  if (GameObject* page = howToPlay.get()) page->setActive(false);
}

void ButtonClicks::ShowGraphicQ() {
  if (GameObject* panel = graphicQ.get()) panel->setActive(true);
}

void ButtonClicks::HideGraphicQ() {
  if (GameObject* panel = graphicQ.get()) panel->setActive(false);
}

void ButtonClicks::OpenUrl(const std::string& url) { engine().device().openUrl(url); }

void ButtonClicks::ResetGame() {
  GameManager* gm = GameManager::instance;
  if (!gm) {
    if (!GameManager::explainMissing(*this)) Log::error("ButtonClicks: no GameManager; game data not reset");
    return;
  }
  // Saving the cleared values and showing the notification both happen inside ResetGameData, so
  // nothing more is needed here.
  gm->ResetGameData();
}

// Only the call into the manager is guarded: the panel closes even when no GameManager exists.
void ButtonClicks::SetGraphic(int q) {
  if (GameManager* gm = GameManager::instance) gm->SetGraphicq(q);
  HideGraphicQ();
}

void ButtonClicks::SpawnTemplate(const std::string& go) { engine().instantiate(go); }

}  // namespace kb
