/*
 * Keeps one paused flag in step with the engine's time scale and with which of panel and button is
 * shown. The toggle keys use the same Pause and Continue as the bound methods, and repeating
 * either call changes nothing.
 */
#include "core/pause_menu.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(PauseMenu);

void PauseMenu::describe(TypeBuilder<PauseMenu>& t) {
  t.field("pauseButton", &PauseMenu::pauseButton)
      .field("panel", &PauseMenu::panel)
      .field("menuScene", &PauseMenu::menuScene)
      .method("Pause", &PauseMenu::Pause)
      .method("Continue", &PauseMenu::Continue)
      .method("MainMenu", &PauseMenu::MainMenu);
}

void PauseMenu::start() { showPanel(false); }

void PauseMenu::update() {
  for (const char* key : kToggleKeys)
    if (engine().input().keyDown(key)) {
      paused_ ? Continue() : Pause();
      // One toggle per frame: two of the keys pressed together would otherwise open and close the
      // panel at once.
      return;
    }
}

void PauseMenu::Pause() {
  if (paused_) return;
  paused_ = true;
  engine().setTimeScale(0);
  showPanel(true);
}

void PauseMenu::Continue() {
  if (!paused_) return;
  paused_ = false;
  engine().setTimeScale(1);
  showPanel(false);
}

void PauseMenu::MainMenu() {
  // Resumes before the scene check, so the clock runs again even when there is no scene to load.
  Continue();
  if (menuScene.empty()) {
    Log::error("PauseMenu on '" + gameObject().name() + "': no menu scene to go to");
    return;
  }
  engine().loadScene(menuScene);
}

void PauseMenu::onDisable() {
  if (paused_) {
    paused_ = false;
    engine().setTimeScale(1);
  }
}

void PauseMenu::showPanel(bool open) {
  if (GameObject* p = panel.get()) p->setActive(open);
  if (GameObject* b = pauseButton.get()) b->setActive(!open);
}

}  // namespace kb
