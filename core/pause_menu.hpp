#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// The pause menu, placed by the template "PauseMenu": a pause button on the screen and a
/// panel with Continue and Main Menu. Escape, the Android back key ("Back") and a
/// gamepad's Start open the panel and, pressed again, close it.
///
/// Pausing stops the game clock (the engine's time scale 0: no physics, no timed waits,
/// frame time 0); it leaves GameManager's `isrunning` alone, which belongs to the alerts.
/// The clock runs again on Continue, on Main Menu and whenever the menu goes away while
/// paused (its scene is replaced, it is hidden), so a pause never outlives its menu.
class PauseMenu : public Component {
 public:
  static void describe(TypeBuilder<PauseMenu>& t);
  ObjectRef pauseButton;
  ObjectRef panel;
  /// The scene Main Menu goes to.
  std::string menuScene = "MainMenu";

  void Pause();
  void Continue();
  void MainMenu();
  bool paused() const { return paused_; }

  static constexpr const char* kToggleKeys[] = {"Escape", "Back", "GamepadStart"};

 protected:
  void start() override;
  void update() override;
  void onDisable() override;

 private:
  void showPanel(bool open);
  bool paused_ = false;
};

}  // namespace kb
