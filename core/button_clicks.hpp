#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// The main menu's button handler. Every operation is bound to a button; on start the
/// how-to-play page and the graphics-choice panel are hidden.
class ButtonClicks : public Component {
 public:
  static void describe(TypeBuilder<ButtonClicks>& t);

  /// The how-to-play page.
  ObjectRef howToPlay;
  /// The graphics-choice panel; may be absent.
  ObjectRef graphicQ;

  void OpenScene(const std::string& sceneName);
  void Quit();
  /// Covers the screen with "LoadingOverlay" and loads the saved scene (a new game:
  /// "IntroScene"). A saved scene without a scene file is replaced, with a warning and a
  /// save, by the story's first scene and start point.
  void PlayTheGame();
  void ShowHowToPlay();
  void HideHowToPlay();
  void ShowGraphicQ();
  void HideGraphicQ();
  void OpenUrl(const std::string& url);
  /// Resets progress and collected items through the game state.
  void ResetGame();
  /// Only closes the graphics-choice panel: the quality is set in the settings panel.
  void SetGraphic(int q);
  /// Instantiates the resource template named `go` (panels kept as templates).
  void SpawnTemplate(const std::string& go);

  static constexpr const char* kLoadingOverlay = "LoadingOverlay";

 protected:
  void start() override;
};

}  // namespace kb
