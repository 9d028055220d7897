/*
 * Carries ad requests from the game to the native AdMob class and brings its callbacks back as
 * scene events. On awake the first object claims Instance, survives scene loads and sends its
 * object name and ids; later requests go through SafeCall, which initialises again while there is
 * no class handle. The native side answers by calling the On... methods on the named object, and
 * each of them logs the text and raises the matching event.
 */
#include "kit/ads/moxtel_admob_plugin.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(MoxtelAdMobPlugin);

namespace {
const std::string kTag = "[MoxtelAdMobPlugin] ";
}

// Some bound names differ only in the case of the first letter, such as the event onBannerLoaded
// and the callback OnBannerLoaded, so the spelling must stay exact.
void MoxtelAdMobPlugin::describe(TypeBuilder<MoxtelAdMobPlugin>& t) {
  t.field("DebugMode", &MoxtelAdMobPlugin::DebugMode)
      .field("appId", &MoxtelAdMobPlugin::appId)
      .field("bannerAdUnitId", &MoxtelAdMobPlugin::bannerAdUnitId)
      .field("interstitialAdUnitId", &MoxtelAdMobPlugin::interstitialAdUnitId)
      .field("rewardedAdUnitId", &MoxtelAdMobPlugin::rewardedAdUnitId)
      .field("onUserEarnedReward", &MoxtelAdMobPlugin::onUserEarnedReward)
      .field("onInterstitialClosed", &MoxtelAdMobPlugin::onInterstitialClosed)
      .field("onBannerLoaded", &MoxtelAdMobPlugin::onBannerLoaded)
      .field("onBannerFailed", &MoxtelAdMobPlugin::onBannerFailed)
      .field("onInterstitialShown", &MoxtelAdMobPlugin::onInterstitialShown)
      .field("onInterstitialFailed", &MoxtelAdMobPlugin::onInterstitialFailed)
      .field("onRewardedShown", &MoxtelAdMobPlugin::onRewardedShown)
      .field("onRewardedFailed", &MoxtelAdMobPlugin::onRewardedFailed)
      .field("onRewardedClosed", &MoxtelAdMobPlugin::onRewardedClosed)
      .field("onBannerHidden", &MoxtelAdMobPlugin::onBannerHidden)
      .method("ShowBanner", &MoxtelAdMobPlugin::ShowBanner)
      .method("HideBanner", &MoxtelAdMobPlugin::HideBanner)
      .method("ShowInterstitial", &MoxtelAdMobPlugin::ShowInterstitial)
      .method("ShowRewarded", &MoxtelAdMobPlugin::ShowRewarded)
      .method("DestroyAllAds", &MoxtelAdMobPlugin::DestroyAllAds)
      .method("CloseAd", &MoxtelAdMobPlugin::CloseAd)
      .method("OnBannerLoaded", &MoxtelAdMobPlugin::OnBannerLoaded)
      .method("OnBannerFailed", &MoxtelAdMobPlugin::OnBannerFailed)
      .method("OnInterstitialShown", &MoxtelAdMobPlugin::OnInterstitialShown)
      .method("OnInterstitialFailed", &MoxtelAdMobPlugin::OnInterstitialFailed)
      .method("OnInterstitialClosed", &MoxtelAdMobPlugin::OnInterstitialClosed)
      .method("OnRewardedShown", &MoxtelAdMobPlugin::OnRewardedShown)
      .method("OnRewardedFailed", &MoxtelAdMobPlugin::OnRewardedFailed)
      .method("OnRewardedClosed", &MoxtelAdMobPlugin::OnRewardedClosed)
      .method("OnUserEarnedReward", &MoxtelAdMobPlugin::OnUserEarnedReward)
      .method("ShowDebugMessage", &MoxtelAdMobPlugin::ShowDebugMessage);
}

void MoxtelAdMobPlugin::awake() {
  if (Instance && Instance != this) {
    // Marks the object before it is destroyed, so that its onDestroy sends no destroyAllAds; that
    // call would reach the same native class the live bridge uses.
    duplicate_ = true;
    engine().destroy(&gameObject());
    return;
  }
  Instance = this;
  engine().dontDestroyOnLoad(&gameObject());
  // Sends the id fields as they are now; a later change to them reaches the plug-in only if
  // Initialize runs again.
  Initialize();
}

// Only the live bridge gives up the ads. Instance becomes null afterwards, so the next bridge to
// awake can claim it instead of taking itself for a duplicate.
void MoxtelAdMobPlugin::onDestroy() {
  if (duplicate_ || Instance != this) return;
  SafeCall("destroyAllAds", {});
  Instance = nullptr;
}

void MoxtelAdMobPlugin::Initialize() {
  try {
    // If findClass throws, _plugin keeps its old value, null on a first try, and that null is what
    // makes SafeCall try again at the next request.
    _plugin = engine().bridge().findClass(kPluginClass);
    // Callbacks are addressed by this name, so the object has to keep the name it has here.
    _plugin->callStatic("setReceiverObject", {gameObject().name()});
    // An empty app id only gives a warning: the three ad unit ids below are still sent, and they
    // are sent without a check for empty.
    if (appId.empty()) {
      Log::warning(kTag + "AdMob App ID is empty.");
    } else {
      _plugin->callStatic("setAppId", {appId});
      Log::info(kTag + "AdMob App ID set for initialization.");
    }
    _plugin->callStatic("setBannerAdUnitId", {bannerAdUnitId});
    _plugin->callStatic("setInterstitialAdUnitId", {interstitialAdUnitId});
    _plugin->callStatic("setRewardedAdUnitId", {rewardedAdUnitId});
  } catch (const std::exception& e) {
    Log::error(kTag + "Initialization failed: " + e.what());
    if (DebugMode) ShowAlert("Plugin Init Error", std::string("Failed to initialize Android plugin: ") + e.what());
  }
}

void MoxtelAdMobPlugin::SafeCall(const std::string& method, const std::vector<std::string>& args) {
  try {
    // Initialize catches its own failures, so the handle is the only sign of whether it worked. If
    // it is still null after the retry, the request is dropped; otherwise the same request goes on
    // to callStatic.
    if (!_plugin) {
      Log::warning(kTag + "Plugin not initialized. Attempting reinitialization for method '" + method + "'...");
      Initialize();
      if (!_plugin) return;
    }
    _plugin->callStatic(method, args);
  } catch (const std::exception& e) {
    Log::error(kTag + "Android Plugin Call '" + method + "' failed: " + e.what());
    if (DebugMode) ShowAlert("Android Call Error", "Failed to call '" + method + "': " + e.what());
  }
}

void MoxtelAdMobPlugin::ShowAlert(const std::string& title, const std::string& message) {
  Log::info("[ALERT] " + title + ": " + message);
}

void MoxtelAdMobPlugin::OnBannerLoaded(const std::string& message) {
  Log::info(kTag + "Banner loaded: " + message);
  onBannerLoaded.invoke(Json(message));
}

void MoxtelAdMobPlugin::OnBannerFailed(const std::string& error) {
  Log::error(kTag + "Banner failed: " + error);
  onBannerFailed.invoke(Json(error));
}

void MoxtelAdMobPlugin::OnInterstitialShown(const std::string& message) {
  Log::info(kTag + "Interstitial shown: " + message);
  onInterstitialShown.invoke(Json(message));
}

void MoxtelAdMobPlugin::OnInterstitialFailed(const std::string& error) {
  Log::error(kTag + "Interstitial failed: " + error);
  onInterstitialFailed.invoke(Json(error));
}

// The message goes to the log only; listeners of this event get no argument.
void MoxtelAdMobPlugin::OnInterstitialClosed(const std::string& message) {
  Log::info(kTag + "Interstitial closed: " + message);
  onInterstitialClosed.invoke();
}

void MoxtelAdMobPlugin::OnRewardedShown(const std::string& message) {
  Log::info(kTag + "Rewarded shown: " + message);
  onRewardedShown.invoke(Json(message));
}

void MoxtelAdMobPlugin::OnRewardedFailed(const std::string& error) {
  Log::error(kTag + "Rewarded failed: " + error);
  onRewardedFailed.invoke(Json(error));
}

// Says nothing about a reward, which arrives through OnUserEarnedReward alone.
void MoxtelAdMobPlugin::OnRewardedClosed(const std::string& message) {
  Log::info(kTag + "Rewarded closed: " + message);
  onRewardedClosed.invoke(Json(message));
}

// Listeners learn that a reward was earned but not what rewardData holds, which is only logged.
void MoxtelAdMobPlugin::OnUserEarnedReward(const std::string& rewardData) {
  Log::info(kTag + "User earned reward: " + rewardData);
  onUserEarnedReward.invoke();
}

// Logs whatever the value of DebugMode, and raises no event.
void MoxtelAdMobPlugin::ShowDebugMessage(const std::string& message) { Log::info(kTag + "Android Debug: " + message); }

}  // namespace kb
