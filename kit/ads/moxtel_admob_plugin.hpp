#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/bridge/native_bridge.hpp"
#include "platform/type_registry.hpp"

namespace kb {

/// The game's only way to the native AdMob plug-in (class kPluginClass), through the
/// engine's native bridge: it hands the plug-in its receiver object and ids, forwards the
/// ad facade's requests, and turns the plug-in's callbacks into log lines and scene-bound
/// events. Every call goes through SafeCall, so a missing or failing plug-in never reaches
/// the game. The first bridge of a run survives scene changes and stays in `Instance`;
/// later ones destroy themselves at creation without sending anything.
class MoxtelAdMobPlugin : public Component {
 public:
  static void describe(TypeBuilder<MoxtelAdMobPlugin>& t);

  static constexpr const char* kPluginClass = "com.moxtel.admobplugin.MoxtelAdMobPlugin";

  bool DebugMode = false;
  std::string appId;
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;

  SceneEvent onUserEarnedReward;
  SceneEvent onInterstitialClosed;
  SceneEvent onBannerLoaded;
  SceneEvent onBannerFailed;
  SceneEvent onInterstitialShown;
  SceneEvent onInterstitialFailed;
  SceneEvent onRewardedShown;
  SceneEvent onRewardedFailed;
  SceneEvent onRewardedClosed;
  /// Raised by HideBanner after its call (the plug-in does not report a hidden banner);
  /// the desktop display follows it.
  SceneEvent onBannerHidden;

  /// The native class; null while not initialised.
  std::shared_ptr<NativeClass> _plugin;

  static inline MoxtelAdMobPlugin* Instance = nullptr;

  void ShowBanner() { SafeCall("showBannerAd", {}); }
  void HideBanner() {
    SafeCall("hideBannerAd", {});
    onBannerHidden.invoke();
  }
  void ShowInterstitial() { SafeCall("showInterstitialAd", {}); }
  void ShowRewarded() { SafeCall("showRewardedAd", {}); }
  void DestroyAllAds() { SafeCall("destroyAllAds", {}); }
  /// Desktop plug-in only: the player closed the placeholder ad that shows.
  void CloseAd() { SafeCall("closeAd", {}); }

  /// Creates the class handle and sends the receiver and the ids; failures are logged.
  void Initialize();
  /// Calls a static method of the plug-in, initialising first when needed; never throws.
  void SafeCall(const std::string& method, const std::vector<std::string>& args);
  /// Writes "[ALERT] title: message"; no pop-up.
  void ShowAlert(const std::string& title, const std::string& message);

  // Callbacks of the plug-in, addressed to this object by name.
  void OnBannerLoaded(const std::string& message);
  void OnBannerFailed(const std::string& error);
  void OnInterstitialShown(const std::string& message);
  void OnInterstitialFailed(const std::string& error);
  void OnInterstitialClosed(const std::string& message);
  void OnRewardedShown(const std::string& message);
  void OnRewardedFailed(const std::string& error);
  void OnRewardedClosed(const std::string& message);
  void OnUserEarnedReward(const std::string& rewardData);
  void ShowDebugMessage(const std::string& message);

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  bool duplicate_ = false;
};

}  // namespace kb
