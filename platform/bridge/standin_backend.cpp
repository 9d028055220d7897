/*
 * Plays the ad plug-in in memory: a static call is matched by its name, changes the stored unit
 * ids or the one full-screen ad showing, and reports back by posting messages addressed to the
 * receiver object. Callers get no answer from the call itself, because results wait in the
 * bridge's queue until it delivers them. The receiver has to be set first, since messages sent
 * while it is empty are dropped.
 */
#include "platform/bridge/standin_backend.hpp"

#include <algorithm>
#include <utility>

namespace kb {

namespace {
constexpr const char* kAdMobClass = "com.moxtel.admobplugin.MoxtelAdMobPlugin";
}

// Mirrors MoxtelAdMobPlugin.java call for call; keep the two in step.
class StandInBackend::AdMobPlugin : public NativeClass {
 public:
  void attach(NativeBridge* bridge) { bridge_ = bridge; }

  void callStatic(const std::string& method, const std::vector<std::string>& args) override {
    // Checks the argument count and yields the first argument, if there is one. Methods without
    // arguments call arg(0) for the check alone.
    auto arg = [&](std::size_t n) {
      // A JNI lookup by signature fails the same way for a wrong argument count.
      if (args.size() != n) throw NativeError(method);
      return n ? args[0] : std::string();
    };
    if (method == "setReceiverObject") {
      receiver_ = arg(1);
      // A new receiver starts with no ad showing, so a closeAd after this sends it nothing.
      showing_.clear();
    } else if (method == "setAppId") {
      const std::string id = arg(1);
      // Searching from position 0 backwards tests the prefix only: "ca-app-pub-1" passes,
      // "my-ca-app-pub-1" throws.
      if (id.rfind("ca-app-pub-", 0) != 0) throw NativeError("not an AdMob app id: " + id);
      send("ShowDebugMessage", "ads started for " + id);
    } else if (method == "setBannerAdUnitId") {
      bannerUnit_ = arg(1);
    } else if (method == "setInterstitialAdUnitId") {
      interstitialUnit_ = arg(1);
    } else if (method == "setRewardedAdUnitId") {
      rewardedUnit_ = arg(1);
    } else if (method == "showBannerAd") {
      arg(0);
      if (bannerUnit_.empty())
        send("OnBannerFailed", "no banner ad unit id");
      else
        send("OnBannerLoaded", bannerUnit_);
    } else if (method == "hideBannerAd") {
      arg(0);
      send("ShowDebugMessage", "banner hidden");
    } else if (method == "showInterstitialAd") {
      arg(0);
      showFullScreen("interstitial", interstitialUnit_, "OnInterstitialShown", "OnInterstitialFailed");
    } else if (method == "showRewardedAd") {
      arg(0);
      showFullScreen("rewarded", rewardedUnit_, "OnRewardedShown", "OnRewardedFailed");
    } else if (method == "closeAd") {
      arg(0);
      // Reads and clears the state in one step, so a second closeAd finds it empty and sends
      // nothing.
      const std::string was = std::exchange(showing_, std::string());
      if (was == "interstitial") {
        send("OnInterstitialClosed", interstitialUnit_);
      } else if (was == "rewarded") {
        // The reward is posted before the close, and the queue keeps that order for the game.
        send("OnUserEarnedReward", "reward 1");
        send("OnRewardedClosed", rewardedUnit_);
      }
    } else if (method == "destroyAllAds") {
      arg(0);
      // The unit ids are kept, so ads can be shown again without setting them anew.
      showing_.clear();
      send("ShowDebugMessage", "all ads destroyed");
    } else {
      throw NativeError(method);
    }
  }

 private:
  void showFullScreen(const std::string& kind, const std::string& unit, const char* shown, const char* failed) {
    // Checked before the unit id, so a second ad throws even when its id is missing; a missing id
    // alone is reported by message.
    if (!showing_.empty()) throw NativeError("an ad is already showing: " + showing_);
    if (unit.empty()) {
      send(failed, "no " + kind + " ad unit id");
      return;
    }
    showing_ = kind;
    send(shown, unit);
  }
  void send(const std::string& method, const std::string& argument) {
    if (!receiver_.empty() && bridge_) bridge_->post({receiver_, method, argument});
  }

  NativeBridge* bridge_ = nullptr;  // cleared when the backend goes; a handle may outlive it
  std::string receiver_;
  std::string bannerUnit_;
  std::string interstitialUnit_;
  std::string rewardedUnit_;
  std::string showing_;
};

StandInBackend::StandInBackend() : admob_(std::make_shared<AdMobPlugin>()) {}

StandInBackend::~StandInBackend() { admob_->attach(nullptr); }

void StandInBackend::attach(NativeBridge& bridge) { admob_->attach(&bridge); }

std::shared_ptr<NativeClass> StandInBackend::findClass(const std::string& className) {
  if (className == kAdMobClass) return admob_;
  // The JVM's NoClassDefFoundError names the class with slashes.
  std::string slashed = className;
  // "com.example.Plugin" becomes "com/example/Plugin" in the error.
  std::replace(slashed.begin(), slashed.end(), '.', '/');
  throw NativeError(slashed);
}

}  // namespace kb
