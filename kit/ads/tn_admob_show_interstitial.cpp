/*
 * Requests one interstitial at start through the facade, then starts the connectivity routine; a
 * missing facade ends both with a warning.
 */
#include "kit/ads/tn_admob_show_interstitial.hpp"

#include "core/game_manager.hpp"
#include "kit/ads/connectivity_check.hpp"
#include "kit/ads/tn_admob.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(TNAdmobShowInterstitial);

void TNAdmobShowInterstitial::describe(TypeBuilder<TNAdmobShowInterstitial>& /*t*/) {}

void TNAdmobShowInterstitial::start() {
  TNAdmob* facade = TNAdmob::me;
  if (!facade) {
    Log::warning("TNAdmobShowInterstitial: no ad facade");
    return;
  }
  // With no game manager the scene test is simply false, so only `NoAds` can still hold the ad
  // back.
  if ((GameManager::instance && GameManager::instance->currentScene == "IntroScene") || facade->NoAds) return;
  facade->ShowInterstitial();
  if (!engine().device().editor()) startRoutine(CheckInternetConnection(engine()));
}

}  // namespace kb
