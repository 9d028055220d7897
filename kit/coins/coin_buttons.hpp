#pragma once
#include <string>

#include "platform/type_registry.hpp"
#include "platform/ui/text.hpp"

namespace kb {

/// The coin shop panel (the template MoxtelCoinUI opens): rewarded-ad offers through the ad
/// facade (`watchAd`, locked for 30 s after each ad while the panel stays open) and through
/// the second ad network (`WatchVideoAds`), a message box, links and closing.
///
/// The ad components are reached through their static slots (`TNAdmob::me`,
/// `MoxtelVideoAds::instance`); when the game holds no such network the offer is logged
/// and does nothing.
class CoinButtons : public Component {
 public:
  static void describe(TypeBuilder<CoinButtons>& t);

  ObjectRef coinshopalert;
  ComponentRef<Text> coinshopalerttext;

  static constexpr double kLockSeconds = 30;

  void watchAd();
  void WatchVideoAds(int coins);
  void ShowCoinshopAlert(const std::string& text);
  void HideCoinshopAlert();
  void CloseCoinshop();
  void OpenURL(const std::string& url);

  /// Waits kLockSeconds, then lets the watch-ad button start an ad again.
  Routine Reenableadbutton();

 protected:
  void start() override;
};

}  // namespace kb
