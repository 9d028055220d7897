/*
 * Handles the coin shop's buttons, which reach these methods by their registered names. The two ad
 * offers go to different networks, and only `watchAd` has a lock. That lock is the wallet's
 * `adwatched` flag, set when an ad is requested and cleared by a timed routine or by the next
 * panel's start.
 */
#include "kit/coins/coin_buttons.hpp"

#include "kit/ads/moxtel_video_ads.hpp"
#include "kit/ads/tn_admob.hpp"
#include "kit/coins/moxtel_coins.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "story/game_language.hpp"

namespace kb {

KB_COMPONENT(CoinButtons);

void CoinButtons::describe(TypeBuilder<CoinButtons>& t) {
  t.field("coinshopalert", &CoinButtons::coinshopalert)
      .field("coinshopalerttext", &CoinButtons::coinshopalerttext)
      .method("watchAd", &CoinButtons::watchAd)
      .method("WatchVideoAds", &CoinButtons::WatchVideoAds)
      .method("ShowCoinshopAlert", &CoinButtons::ShowCoinshopAlert)
      .method("HideCoinshopAlert", &CoinButtons::HideCoinshopAlert)
      .method("CloseCoinshop", &CoinButtons::CloseCoinshop)
      .method("OpenURL", &CoinButtons::OpenURL);
}

// The flag lives in the wallet and outlasts this panel, while the unlocking routine belongs to the
// panel. Clearing it here frees a lock left by a panel closed before its 30 s were over.
void CoinButtons::start() {
  if (MoxtelCoins::cc) MoxtelCoins::cc->adwatched = false;
}

// While locked, this only shows the message, translated if a language object exists. Without a
// wallet there is nowhere to keep the lock, so no press is refused.
void CoinButtons::watchAd() {
  MoxtelCoins* wallet = MoxtelCoins::cc;
  if (wallet && wallet->adwatched) {
    const std::string english = "Ad has been watched. Try again after later...";
    ShowCoinshopAlert(GameLanguage::gl ? GameLanguage::gl->Say(english) : english);
    return;
  }
  if (engine().templateExists("LoadingReward"))
    engine().instantiate("LoadingReward");
  else
    Log::warning("CoinButtons: no LoadingReward template; the ad shows without its loading overlay");
  if (TNAdmob::me)
    TNAdmob::me->ShowRewardedAd();
  else
    Log::error("CoinButtons: no TNAdmob with ShowRewardedAd in the game; the rewarded ad is not shown");
  if (wallet) wallet->adwatched = true;
  startRoutine(Reenableadbutton());
}

Routine CoinButtons::Reenableadbutton() {
  co_await WaitSeconds{kLockSeconds};
  // The wallet is looked up again because it may have been destroyed during the wait.
  if (MoxtelCoins::cc) MoxtelCoins::cc->adwatched = false;
}

void CoinButtons::WatchVideoAds(int coins) {
  if (MoxtelVideoAds::instance)
    MoxtelVideoAds::instance->WatchAndGet(coins);
  else
    Log::error("CoinButtons: no MoxtelVideoAds with WatchAndGet in the game; the rewarded ad is not shown");
}

// Box and label are resolved separately, so either may be unset without stopping the other.
void CoinButtons::ShowCoinshopAlert(const std::string& text) {
  if (GameObject* box = coinshopalert.get()) box->setActive(true);
  if (Text* label = coinshopalerttext.get()) label->text = text;
}

void CoinButtons::HideCoinshopAlert() {
  if (GameObject* box = coinshopalert.get()) box->setActive(false);
}

void CoinButtons::CloseCoinshop() { engine().destroy(&gameObject()); }

void CoinButtons::OpenURL(const std::string& url) { engine().device().openUrl(url); }

}  // namespace kb
