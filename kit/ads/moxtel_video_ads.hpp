#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ads/ad_sdk.hpp"
#include "platform/type_registry.hpp"

namespace kb {

/// The second ad network: initialises the engine's ad SDK with `GAME_ID`, keeps one
/// rewarded and one interstitial ad loaded, shows the banner, credits `coinsReward` coins
/// (MoxtelCoins) when a rewarded ad ends and asks the house-ad manager for a house ad when
/// an interstitial ends. Every event is written through DebugLog. Not kept across scene
/// changes: each start initialises again and takes `instance`.
class MoxtelVideoAds : public Component, public AdInitListener, public AdLoadListener, public AdShowListener {
 public:
  static void describe(TypeBuilder<MoxtelVideoAds>& t);

  static constexpr const char* BANNER_PLACEMENT = "Banner_Android";
  static constexpr const char* VIDEO_PLACEMENT = "Interstitial_Android";
  static constexpr const char* REWARDED_VIDEO_PLACEMENT = "Rewarded_Android";

  /// Empty in scene data: the setting "videoAdsGameId".
  std::string GAME_ID;
  int coinsReward = 150;
  BannerPosition bannerPosition = BannerPosition::TopCenter;
  /// False in scene data: the setting "videoAdsTestMode" ("true" turns it on).
  bool testMode = false;
  bool showBanner = false;

  static inline MoxtelVideoAds* instance = nullptr;

  using DebugEvent = std::function<void(const std::string&)>;
  /// Subscribers of OnDebugLog; add and remove with the returned id.
  static int AddDebugListener(DebugEvent listener);
  static void RemoveDebugListener(int id);

  void Initialize();
  void LoadRewardedAd();
  void LoadNonRewardedAd();
  void ShowRewardedAd();
  void WatchAndGet(int coins);
  void ShowNonRewardedAd();
  void ShowBanner();
  void HideBanner();
  void ToggleBanner();
  void OnGameIDFieldChanged(const std::string& newInput) { GAME_ID = newInput; }
  void ToggleTestMode(bool isOn) { testMode = isOn; }
  /// Raises OnDebugLog with `msg`, then writes it to the log.
  void DebugLog(const std::string& msg);

  void OnInitializationComplete() override;
  void OnInitializationFailed(AdInitError error, const std::string& message) override;
  void OnAdLoaded(const std::string& placementId) override;
  void OnAdFailedToLoad(const std::string& placementId, AdLoadError error, const std::string& message) override;
  void OnShowFailure(const std::string& placementId, AdShowError error, const std::string& message) override;
  void OnShowStart(const std::string& placementId) override;
  void OnShowClick(const std::string& placementId) override;
  void OnShowComplete(const std::string& placementId, AdCompletion state) override;

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  static inline std::vector<std::pair<int, DebugEvent>> debugListeners_;
  static inline int nextDebugListener_ = 1;
};

}  // namespace kb
