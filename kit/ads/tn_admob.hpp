#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// The game's ad facade: it lives on an object of the first scene, survives every scene
/// change, runs the intro wait that loads `nextScene` (unless the scene was changed by
/// something else meanwhile), holds the game-wide ad switches
/// (`NoAds`, and `adCanShow` with its reset after `adCanShowTimer` seconds) and forwards
/// ad requests to the AdMob bridge (MoxtelAdMobPlugin::Instance). Its operations do not
/// look at the switches; the components that call them do. Callers reach it through `me`.
class TNAdmob : public Component {
 public:
  static void describe(TypeBuilder<TNAdmob>& t);

  bool NoAds = false;
  bool ForcedNoAds = false;
  std::string nextScene;
  float introTimer = 4;
  /// The no-network pop-up template (tag "NoNetAlert", a NoNetAlert component).
  TemplateRef NoNetAlert;
  bool adCanShow = true;
  float adCanShowTimer = 60;

  static inline TNAdmob* me = nullptr;

  void ShowBanner();
  void HideBanner();
  void ShowInterstitial();
  void ShowRewardedAd();
  /// Replaces any open no-network pop-up with a new one under the facade's object.
  void ShowNoNetAlert();
  /// Sets `adCanShow` again after `adCanShowTimer` seconds; every call waits on its own.
  void AdCanShowReset();

 protected:
  void start() override;
  void onDestroy() override;

 private:
  Routine WaitAndStart(float seconds);
  Routine AdCanShowResetNow();
  template <class Op>
  void forward(const char* what, Op op);

  std::string introScene_;
};

}  // namespace kb
