#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/component_ref.hpp"
#include "platform/object_ref.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text.hpp"

namespace kb {

class MoxtelLeaderboardPanel;

/// The nickname sub-panel of the leaderboard panel: the player types a nickname or draws
/// a random one, and SetNickname() registers it with the leaderboard service together with
/// the current score. The nickname kept is the one the service answers with.
///
/// Lengths count UTF-16 units of the text as typed: 3 to 17 are sent, anything else only
/// raises an alert. A failed registration is logged and leaves the sub-panel as it is
/// (loading label shown, controls hidden).
class NicknameInput : public Component {
 public:
  static void describe(TypeBuilder<NicknameInput>& t);
  NicknameInput();

  ComponentRef<InputField> nicknameInput;
  /// The panel's label showing the player's nickname.
  ComponentRef<Text> ldbNickname;
  ObjectRef nicknameInputPanel;
  /// The panel's controls, hidden while a registration is under way.
  ObjectRef mainUi;
  /// Shown while a registration is under way.
  ObjectRef loadingText;
  /// The panel whose list is reloaded after a registration.
  ComponentRef<MoxtelLeaderboardPanel> clp;

  /// Puts one of the built-in names, drawn with equal chance, into the input field.
  void AcakNama();
  /// Checks the typed nickname's length and starts the registration.
  void SetNickname();
  /// Sends the registration with score and applies the accepted nickname.
  Routine SubmitInitialData(std::string newnickname);

  static constexpr const char* kTooLongTitle = "Terlalu panjang!";
  static constexpr const char* kTooLongText = "Kepanjangan woi! Emangnya kereta!?";
  static constexpr const char* kTooShortTitle = "Nickname apaan tuh?";
  static constexpr const char* kTooShortText = "Yang bener dong nickname nya...";

 protected:
  void start() override;

 private:
  std::string namabocil;
};

}  // namespace kb
