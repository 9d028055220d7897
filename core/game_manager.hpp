#pragma once
#include <optional>
#include <string>

#include "core/moxtel_game_data.hpp"
#include "platform/component.hpp"
#include "platform/component_ref.hpp"

namespace kb {

class Engine;

/// The long-lived game state: saved progress, the player profile, the running flag and the
/// notification pop-up. Its object survives scene changes; everything else reaches it
/// through `GameManager::instance`. Components change a progress field and then call
/// SaveGameData(); nothing is written on exit.
class GameManager : public Component {
 public:
  static void describe(TypeBuilder<GameManager>& t);

  /// Where the story starts: a new game, a reset, a saved scene that no longer exists.
  static constexpr const char* kFirstScene = "IntroScene";
  static constexpr const char* kFirstStartPoint = "StartPoint1";

  std::string currentScene = kFirstScene;
  std::string currentStartPoint = kFirstStartPoint;
  std::string notificationText;
  std::string currentAction;
  std::string angkotPos = "0,-0.7225652,0.1504904,0";
  int headLightOn = 0;
  int graphicq = 0;
  int camsens = 50;
  bool isrunning = false;
  TemplateRef notificationTemplate;

  static inline GameManager* instance = nullptr;
  /// For a component that finds no GameManager (or another long-lived object of the app's
  /// first scene): true when the engine has explained the missing objects instead (a run
  /// started at another scene), so the caller stays quiet; false when it should log its error.
  static bool explainMissing(const Component& who);
  static inline std::optional<MoxtelGameData> gdt;

  void LoadGameData();
  void SaveGameData();
  void LoadData();
  void ResetGDT();
  void SaveData();
  void SetNickname(const std::string& nck);
  void ShowNotification(const std::string& ntext);
  /// The main menu's reset: progress back to a new game (saved), collected items emptied
  /// when a store exists, then the translated "Game Data Has Been Reset." notification.
  /// The profile, the language and the "graphicq" and "licin" settings are kept.
  void ResetGameData();
  void SetGraphicq(int q);

  /// The graphics-quality rule: 1 a quarter, 2 a third, 3 a half, 4 the native display size
  /// (integer division), always full screen; any other value leaves the resolution alone.
  static void applyGraphicsQuality(Engine& engine, int quality);

 protected:
  void start() override;
  void onDestroy() override;
};

/// Preference keys of the saved progress and the profile.
namespace progress_keys {
inline constexpr const char* kScene = "KumbaringGame-scene";
inline constexpr const char* kStartPoint = "KumbaringGame-startPoint";
inline constexpr const char* kCurrentAction = "KumbaringGame-currentAction";
inline constexpr const char* kAngkotPos = "KumbaringGame-angkotPos";
inline constexpr const char* kHeadLightOn = "KumbaringGame-headLightOn";
inline constexpr const char* kGraphicq = "KumbaringGame-graphicq";
inline constexpr const char* kCamsens = "KumbaringGame-camsens";
inline constexpr const char* kProfile = "gamedataQVR";
inline constexpr const char* kGraphicsQuality = "graphicq";
}  // namespace progress_keys

}  // namespace kb
