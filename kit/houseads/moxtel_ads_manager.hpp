#pragma once
#include <string>

#include "kit/houseads/moxtel_ads_data.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"

namespace kb {

/// The house-ad manager: fetches the feed of the maker's own ads from the house-ad
/// endpoint (the setting "houseAdsUrl"), shows them one at a time on the full-screen panel
/// `moxtelAd` and moves the rotation on with every ad shown. Its object survives scene
/// changes; callers reach it through `MoxtelAdsManager::cam` (the latest started).
///
/// A new feed replaces the old one whole; a body that is not a feed keeps the old one
/// (logged). When a shorter feed leaves `currentAdIndex` past its end, the index wraps
/// into the new feed, so the rotation goes on.
class MoxtelAdsManager : public Component {
 public:
  static void describe(TypeBuilder<MoxtelAdsManager>& t);

  std::string adsTag = "moxtel";
  /// The full-screen panel; activated to show an ad, deactivated to close.
  ObjectRef moxtelAd;
  /// The button inside the panel; its image shows the ad and it carries a MoxtelAdClick.
  ComponentRef<Button> adButton;
  ComponentRef<Image> displayedAd;
  int currentAdIndex = 0;
  /// The fixed house ad of the in-game display.
  std::string currentIAdImage;
  std::string currentIAdLink;
  TemplateRef adDisplay;
  MoxtelAdsData moxtelAdsData;

  static inline MoxtelAdsManager* cam = nullptr;

  /// Settings key of the house-ad endpoint: the whole address both form POSTs go to.
  static constexpr const char* kHouseAdsUrlKey = "houseAdsUrl";
  /// Sprite slot of the panel's picture.
  static constexpr const char* kPanelSprite = "runtime:houseads/panel";

  void InitMoxtelAds();
  /// Shows the next house ad; "No Net" is logged when the feed has no entry to show.
  void LoadAd();
  void CloseMhoxtelAd();
  void OpenInGameAdDisplay();

  /// Asks for the feed of `tag`; the answer replaces the current feed.
  Routine GetMoxtelAdsData(std::string tag);
  /// Downloads the entry at currentAdIndex and shows it on the panel.
  Routine ShowMoxtelAd();

  /// The endpoint from the settings, or "" (logged) when it is not set.
  std::string endpoint(const std::string& caller) const;

 protected:
  void start() override;
  void onDestroy() override;
};

}  // namespace kb
