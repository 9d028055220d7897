#pragma once
#include <string>
#include <string_view>

#include "core/moxtel_game_data.hpp"
#include "platform/component.hpp"
#include "platform/component_ref.hpp"

namespace kb {

class HttpRequest;

/// The leaderboard client of a scene: holds the game identifier, opens panels and can send
/// a score update or a nickname registration by itself. The last started client is the one
/// in `instance`; it does not survive scene changes.
class MoxtelLeaderboard : public Component {
 public:
  static void describe(TypeBuilder<MoxtelLeaderboard>& t);

  /// Sent as "gamename" and "loadplayers".
  std::string gameUniqueName = "Kumbaring";
  /// The panel template (carries MoxtelLeaderboardPanel).
  TemplateRef leaderboardPanel;

  static inline MoxtelLeaderboard* instance = nullptr;

  /// Creates a further copy of the panel.
  void ShowLeaderboard();
  /// Starts SubmitNs.
  void SubmitNewScore();

  /// Sends the score update; logs "SubmitNs Result : " and the answer.
  Routine SubmitNs();
  /// Registers the profile's current nickname; the answer becomes the profile's nickname.
  Routine SubmitInitialData();
  /// Waits 1.5 s, then starts SubmitInitialData.
  Routine InitCl();

 protected:
  void start() override;
  void onDestroy() override;
};

/// The player profile for a leaderboard request, or null (logged, naming `caller`) when the
/// game state has none.
const MoxtelGameData* leaderboardProfile(std::string_view caller);

/// True when a nickname registration's answer is a plausible nickname; otherwise logs
/// "<caller> Error : " with the reason and the (escaped, cut) answer: a failed registration.
bool plausibleNicknameAnswer(const HttpRequest& request, std::string_view caller);
/// Hands an accepted nickname to the game state, which stores and saves it.
void storeAcceptedNickname(const std::string& nickname, std::string_view caller);

}  // namespace kb
