#include "kit/coins/coin_buttons.hpp"

#include "kit/coins/moxtel_coins.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "story/game_language.hpp"

namespace kb {

KB_COMPONENT(CoinButtons);

namespace {

// The first live component of the registered type `type`, searched from the roots.
Component* findLive(const Engine& engine, std::string_view type) {
  std::vector<GameObject*> pending(engine.roots().rbegin(), engine.roots().rend());
  while (!pending.empty()) {
    GameObject* object = pending.back();
    pending.pop_back();
    if (!object->activeInHierarchy()) continue;
    if (Component* c = object->getComponent(type)) return c;
    const auto& children = object->children();
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return nullptr;
}

// Calls `method` of the live component of type `type`; false (logged) when there is none.
bool callAdComponent(const Engine& engine, std::string_view type, std::string_view method,
                     const std::vector<Json>& args) {
  Component* component = findLive(engine, type);
  const MethodSpec* spec = component ? component->type().method(method) : nullptr;
  if (!spec) {
    Log::error("CoinButtons: no " + std::string(type) + " with " + std::string(method) +
               " in the game; the rewarded ad is not shown");
    return false;
  }
  try {
    spec->call(*component, args);
  } catch (const DataError& error) {
    Log::error("CoinButtons: " + std::string(type) + "." + std::string(method) + ": " + error.what());
    return false;
  }
  return true;
}

}  // namespace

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

void CoinButtons::start() {
  if (MoxtelCoins::cc) MoxtelCoins::cc->adwatched = false;
}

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
  callAdComponent(engine(), "TNAdmob", "ShowRewardedAd", {});
  if (wallet) wallet->adwatched = true;
  startRoutine(Reenableadbutton());
}

Routine CoinButtons::Reenableadbutton() {
  co_await WaitSeconds{kLockSeconds};
  if (MoxtelCoins::cc) MoxtelCoins::cc->adwatched = false;
}

void CoinButtons::WatchVideoAds(int coins) { callAdComponent(engine(), "MoxtelVideoAds", "WatchAndGet", {coins}); }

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
