#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/ad_sdk.hpp"

namespace kb {

class Settings;

/// The ad SDK on the desktop and in headless runs: nothing is fetched or sent. Initialising
/// takes kInitSeconds; a load takes kLoadSeconds (counted from the later of the request and
/// the end of initialisation); a shown ad starts in the next frame and completes after
/// kShowSeconds, or is skipped when closed earlier. The setting "adSdkFail" ("init",
/// "load", "show"), read at each request, makes that step fail.
class DesktopAdSdk : public AdSdk {
 public:
  static constexpr double kInitSeconds = 0.5;
  static constexpr double kLoadSeconds = 1.0;
  static constexpr double kShowSeconds = 5.0;

  /// `clock` reads scene time, so that requests made between frames are timed exactly.
  DesktopAdSdk(const Settings& settings, std::function<double()> clock)
      : settings_(settings), clock_(std::move(clock)) {}

  bool isSupported() const override { return true; }
  std::string platformName() const override { return "Desktop"; }
  void initialize(const std::string& gameId, bool testMode, AdInitListener* listener) override;
  void load(const std::string& placementId, AdLoadListener* listener) override;
  void show(const std::string& placementId, AdShowListener* listener) override;
  void setBannerPosition(BannerPosition position) override { bannerPosition_ = position; }
  void showBanner(const std::string& placementId) override;
  void hideBanner() override { bannerWanted_ = false; }
  void forget(const void* listener) override;
  void advance(double now) override;

  /// The player closed the full-screen ad that shows (the placeholder's close button).
  void closeAd();
  /// The player tapped the full-screen ad that shows.
  void clickAd();

  // What shows, for the window and for tests.
  bool initialized() const { return initialized_; }
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }
  /// Asked for and not hidden; it appears once initialisation has completed.
  bool bannerVisible() const { return bannerWanted_ && initialized_ && !failing("show"); }
  const std::string& bannerPlacement() const { return bannerPlacement_; }
  BannerPosition bannerPosition() const { return bannerPosition_; }
  /// The placement of the full-screen ad that shows, "" when none.
  const std::string& showing() const { return showing_; }
  /// Seconds left before the ad that shows completes.
  double showSecondsLeft() const;
  bool loaded(const std::string& placementId) const { return loaded_.count(placementId) != 0; }

 private:
  struct Pending {
    double due;
    const void* listener;
    std::function<void()> run;
  };
  void later(double delay, const void* listener, std::function<void()> run);
  bool failing(const char* step) const;
  double current() const;

  const Settings& settings_;
  std::function<double()> clock_;
  double now_ = 0;
  bool initialized_ = false;
  bool initializing_ = false;
  double initDone_ = 0;
  std::string gameId_;
  bool testMode_ = false;
  std::set<std::string> loaded_;
  std::string showing_;
  AdShowListener* showListener_ = nullptr;
  double showEnds_ = 0;
  std::uint64_t showSerial_ = 0;
  bool bannerWanted_ = false;
  std::string bannerPlacement_;
  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
  std::vector<Pending> pending_;
};

}  // namespace kb
