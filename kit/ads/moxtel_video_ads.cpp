/*
 * Runs the rewarded, interstitial and banner placements of the ad SDK. awake completes the game id
 * and test mode from the settings, then start publishes instance and initialises the SDK with this
 * object as its listener. Both full-screen placements are requested at once and again when
 * initialisation succeeds. A finished show comes back through OnShowComplete, which adds coins or
 * asks for a house ad and then loads the next ad of that kind. Messages go first to the debug
 * listeners, which are static and so outlive any one object.
 */
#include "kit/ads/moxtel_video_ads.hpp"

#include "kit/coins/moxtel_coins.hpp"
#include "kit/houseads/moxtel_ads_manager.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(MoxtelVideoAds);

void MoxtelVideoAds::describe(TypeBuilder<MoxtelVideoAds>& t) {
  t.field("GAME_ID", &MoxtelVideoAds::GAME_ID)
      .field("coinsReward", &MoxtelVideoAds::coinsReward)
      .field("testMode", &MoxtelVideoAds::testMode)
      .field("showBanner", &MoxtelVideoAds::showBanner)
      .method("Initialize", &MoxtelVideoAds::Initialize)
      .method("LoadRewardedAd", &MoxtelVideoAds::LoadRewardedAd)
      .method("LoadNonRewardedAd", &MoxtelVideoAds::LoadNonRewardedAd)
      .method("ShowRewardedAd", &MoxtelVideoAds::ShowRewardedAd)
      .method("WatchAndGet", &MoxtelVideoAds::WatchAndGet)
      .method("ShowNonRewardedAd", &MoxtelVideoAds::ShowNonRewardedAd)
      .method("ShowBanner", &MoxtelVideoAds::ShowBanner)
      .method("HideBanner", &MoxtelVideoAds::HideBanner)
      .method("ToggleBanner", &MoxtelVideoAds::ToggleBanner)
      .method("OnGameIDFieldChanged", &MoxtelVideoAds::OnGameIDFieldChanged)
      .method("ToggleTestMode", &MoxtelVideoAds::ToggleTestMode);
}

// The stored id and the returned id are the same number, because the counter moves only in the
// return: the first listener gets 1, the next 2. Ids are not reused, so an old id cannot remove a
// newer listener.
int MoxtelVideoAds::AddDebugListener(DebugEvent listener) {
  debugListeners_.emplace_back(nextDebugListener_, std::move(listener));
  return nextDebugListener_++;
}

void MoxtelVideoAds::RemoveDebugListener(int id) {
  std::erase_if(debugListeners_, [id](const auto& l) { return l.first == id; });
}

// Scene data wins over the settings: a GAME_ID that is already filled is kept, and a testMode that
// is already true stays true even if the setting reads "false".
void MoxtelVideoAds::awake() {
  if (GAME_ID.empty()) GAME_ID = engine().settings().get("videoAdsGameId");
  if (!testMode) testMode = engine().settings().get("videoAdsTestMode") == "true";
}

void MoxtelVideoAds::start() {
  // The latest object to start takes instance, even from one that still exists.
  instance = this;
  Initialize();
}

void MoxtelVideoAds::onDestroy() {
  // The SDK was given this object as a listener by the initialize, load and show calls, so it is
  // asked to forget it while the object still exists.
  engine().adSdk().forget(static_cast<const void*>(this));
  // When a newer object has already taken instance, clearing it here would hide that object from
  // its callers.
  if (instance == this) instance = nullptr;
}

void MoxtelVideoAds::DebugLog(const std::string& msg) {
  // A copy: a subscriber may remove itself while it is told.
  const auto listeners = debugListeners_;
  // Because of the copy, a listener removed during this loop can still get the current message,
  // and one added during it gets only later ones.
  for (const auto& l : listeners) l.second(msg);
  Log::info(msg);
}

void MoxtelVideoAds::Initialize() {
  AdSdk& sdk = engine().adSdk();
  // The support check only decides whether a line is logged; initialisation goes ahead either way.
  if (sdk.isSupported()) DebugLog(sdk.platformName() + " platform is supported by the ad SDK");
  sdk.initialize(GAME_ID, testMode, this);
  // These loads do not wait for the result of initialize; OnInitializationComplete requests both
  // again.
  LoadRewardedAd();
  LoadNonRewardedAd();
}

void MoxtelVideoAds::LoadRewardedAd() { engine().adSdk().load(REWARDED_VIDEO_PLACEMENT, this); }

void MoxtelVideoAds::LoadNonRewardedAd() { engine().adSdk().load(VIDEO_PLACEMENT, this); }

void MoxtelVideoAds::ShowRewardedAd() {
  // No handle to the overlay is kept here, so its removal is left to its own Destroyme.
  engine().instantiate("LoadingReward");
  engine().adSdk().show(REWARDED_VIDEO_PLACEMENT, this);
}

// The amount stays in coinsReward until it is changed again: after WatchAndGet(50), later rewarded
// completions add 50 instead of the default 150, also for ads started by a plain ShowRewardedAd.
void MoxtelVideoAds::WatchAndGet(int coins) {
  ShowRewardedAd();
  coinsReward = coins;
}

void MoxtelVideoAds::ShowNonRewardedAd() { engine().adSdk().show(VIDEO_PLACEMENT, this); }

void MoxtelVideoAds::ShowBanner() {
  showBanner = true;
  engine().adSdk().setBannerPosition(bannerPosition);
  engine().adSdk().showBanner(BANNER_PLACEMENT);
}

void MoxtelVideoAds::HideBanner() {
  showBanner = false;
  engine().adSdk().hideBanner();
}

// The flag alone decides: false becomes true and shows the banner, true becomes false and hides
// it. The SDK is not asked what is on screen.
void MoxtelVideoAds::ToggleBanner() {
  const bool was = showBanner;
  showBanner = !showBanner;
  if (was) {
    engine().adSdk().hideBanner();
  } else {
    engine().adSdk().setBannerPosition(bannerPosition);
    engine().adSdk().showBanner(BANNER_PLACEMENT);
  }
}

void MoxtelVideoAds::OnInitializationComplete() {
  DebugLog("Init Success");
  LoadRewardedAd();
  LoadNonRewardedAd();
}

void MoxtelVideoAds::OnInitializationFailed(AdInitError error, const std::string& message) {
  DebugLog("Init Failed: [" + std::string(toString(error)) + "]: " + message);
}

void MoxtelVideoAds::OnAdLoaded(const std::string& placementId) { DebugLog("Load Success: " + placementId); }

// Only logs. The placement is requested again by the next explicit load, initialisation or
// completed show of its kind.
void MoxtelVideoAds::OnAdFailedToLoad(const std::string& placementId, AdLoadError error, const std::string& message) {
  DebugLog("Load Failed: [" + std::string(toString(error)) + ":" + placementId + "] " + message);
}

void MoxtelVideoAds::OnShowFailure(const std::string& placementId, AdShowError error, const std::string& message) {
  (void)placementId;
  DebugLog("OnShowFailure: [" + std::string(toString(error)) + "]: " + message);
}

void MoxtelVideoAds::OnShowStart(const std::string& placementId) { DebugLog("OnShowStart: " + placementId); }

void MoxtelVideoAds::OnShowClick(const std::string& placementId) { DebugLog("OnShowClick: " + placementId); }

void MoxtelVideoAds::OnShowComplete(const std::string& placementId, AdCompletion state) {
  DebugLog("OnShowComplete: [" + std::string(toString(state)) + "]: " + placementId);
  // Any placement other than the rewarded one takes the second branch. A missing wallet or
  // house-ad manager is logged and does not stop the reload, so the next ad is still requested.
  if (placementId == REWARDED_VIDEO_PLACEMENT) {
    if (MoxtelCoins::cc)
      MoxtelCoins::cc->AddCoin(coinsReward);
    else
      Log::error("MoxtelVideoAds: no coin wallet; " + std::to_string(coinsReward) + " coins not credited");
    LoadRewardedAd();
  } else {
    if (MoxtelAdsManager::cam)
      MoxtelAdsManager::cam->LoadAd();
    else
      Log::warning("MoxtelVideoAds: no house-ad manager; no house ad shown");
    LoadNonRewardedAd();
  }
}

}  // namespace kb
