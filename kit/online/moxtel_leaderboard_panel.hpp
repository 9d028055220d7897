#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/component_ref.hpp"
#include "platform/object_ref.hpp"
#include "platform/ui/text.hpp"

namespace kb {

/// The leaderboard panel, on the panel template. When a copy starts it raises the score to
/// the wallet's balance and shows the player's name and score; with a nickname it sends
/// the score, waits 2 s and lists the players, without one it opens the nickname
/// sub-panel and waits for NicknameInput to register one and call ReloadClp().
///
/// A failed request is logged and leaves the panel in its loading look (list container
/// hidden) until it is closed. Its routines end with the panel.
class MoxtelLeaderboardPanel : public Component {
 public:
  static void describe(TypeBuilder<MoxtelLeaderboardPanel>& t);

  /// The row template (carries LdbPlayerInfo).
  TemplateRef plc;
  /// The list's content object: rows become its children.
  ObjectRef sv;
  /// The list's container, hidden while the list loads.
  ObjectRef svparent;
  ObjectRef loadingtext;
  ObjectRef nicknameInputPanel;
  ComponentRef<Text> username;
  ComponentRef<Text> score;

  /// Clears the list and loads it again (after a registration).
  void ReloadClp();
  /// Destroys the panel (close button).
  void DestroyLeaderboard();
  /// Flips the active flag of the object `go` names: a path below the panel first, then
  /// any object of the scene.
  void ToggleGo(const std::string& go);

  /// Sends the score update; on success starts InitCldb.
  Routine SubmitNewScore();
  /// Registers the profile's current nickname (touches nothing of the panel).
  Routine SubmitInitialData();
  /// Waits 2 s, then starts FetchLeaderboard.
  Routine InitCldb();
  /// Loads the players and builds one row per listed player, in the order sent.
  Routine FetchLeaderboard();

 protected:
  void start() override;
};

}  // namespace kb
