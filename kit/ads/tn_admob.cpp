/*
 * Keeps one object alive across scenes as the game's entry to AdMob and holder of its ad switches.
 * start publishes me and begins the intro wait, which leads to nextScene. Ad requests pass through
 * forward to whichever bridge is live at that moment.
 */
#include "kit/ads/tn_admob.hpp"

#include "kit/ads/moxtel_admob_plugin.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(TNAdmob);

void TNAdmob::describe(TypeBuilder<TNAdmob>& t) {
  t.field("NoAds", &TNAdmob::NoAds)
      .field("ForcedNoAds", &TNAdmob::ForcedNoAds)
      .field("nextScene", &TNAdmob::nextScene)
      .field("introTimer", &TNAdmob::introTimer)
      .field("NoNetAlert", &TNAdmob::NoNetAlert)
      .field("adCanShow", &TNAdmob::adCanShow)
      .field("adCanShowTimer", &TNAdmob::adCanShowTimer)
      .method("ShowBanner", &TNAdmob::ShowBanner)
      .method("HideBanner", &TNAdmob::HideBanner)
      .method("ShowInterstitial", &TNAdmob::ShowInterstitial)
      .method("ShowRewardedAd", &TNAdmob::ShowRewardedAd)
      .method("ShowNoNetAlert", &TNAdmob::ShowNoNetAlert)
      .method("AdCanShowReset", &TNAdmob::AdCanShowReset);
}

void TNAdmob::start() {
  engine().dontDestroyOnLoad(&gameObject());
  me = this;
  // Replaces any NoAds value from scene data, so ForcedNoAds alone decides the state at start.
  NoAds = ForcedNoAds;
  // Must be taken before the wait, since WaitAndStart compares it with the scene that is active
  // afterwards.
  introScene_ = engine().activeSceneName();
  startRoutine(WaitAndStart(introTimer));
}

void TNAdmob::onDestroy() {
  if (me == this) me = nullptr;
}

// The sceneLoadPending test covers a load that was requested but has not yet changed the active
// scene's name.
Routine TNAdmob::WaitAndStart(float seconds) {
  co_await WaitSeconds{seconds};
  // The wait leads on from the first scene only: once something else has changed the
  // scene (a script, a tool, a jump), going to nextScene would undo that change.
  if (engine().activeSceneName() != introScene_ || engine().sceneLoadPending()) co_return;
  if (nextScene.empty())
    Log::warning("TNAdmob has no nextScene; the intro stays");
  else
    engine().loadScene(nextScene);
}

// Calls op at once with the live bridge; what is used only in the warning. A dropped request is
// not queued for a later bridge.
template <class Op>
void TNAdmob::forward(const char* what, Op op) {
  // Before the first bridge is created or after the live one went, there is nobody to ask.
  if (MoxtelAdMobPlugin::Instance)
    op(*MoxtelAdMobPlugin::Instance);
  else
    Log::warning(std::string("TNAdmob: no AdMob bridge; ") + what + " dropped");
}

void TNAdmob::ShowBanner() {
  forward("ShowBanner", [](MoxtelAdMobPlugin& b) { b.ShowBanner(); });
}

void TNAdmob::HideBanner() {
  forward("HideBanner", [](MoxtelAdMobPlugin& b) { b.HideBanner(); });
}

void TNAdmob::ShowInterstitial() {
  forward("ShowInterstitial", [](MoxtelAdMobPlugin& b) { b.ShowInterstitial(); });
}

void TNAdmob::ShowRewardedAd() {
  forward("ShowRewardedAd", [](MoxtelAdMobPlugin& b) { b.ShowRewarded(); });
}

void TNAdmob::ShowNoNetAlert() {
  // Open pop-ups are destroyed directly and not through DestroyMe, so replacing one does not add
  // to OfflineCounter. This comes before the template check, so they go even if no new one can be
  // made.
  for (GameObject* open : engine().findAllWithTag("NoNetAlert")) engine().destroy(open);
  if (NoNetAlert.empty()) {
    Log::error("TNAdmob has no NoNetAlert template; no pop-up shown");
    return;
  }
  engine().instantiate(NoNetAlert.name, &gameObject());
}

void TNAdmob::AdCanShowReset() { startRoutine(AdCanShowResetNow()); }

// Only ever puts adCanShow back to true. With a timer of 60, calls at 0 and 30 seconds set it at
// 60 and again at 90.
Routine TNAdmob::AdCanShowResetNow() {
  co_await WaitSeconds{adCanShowTimer};
  Log::info("AdCanShow is reset tp true");
  adCanShow = true;
}

}  // namespace kb
