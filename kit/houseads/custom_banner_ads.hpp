#pragma once
#include <string>
#include <vector>

#include "platform/type_registry.hpp"
#include "platform/ui/image.hpp"

namespace kb {

/// Rotating banners from the banner server under `adEndpoint` (by default the setting
/// "bannerBaseUrl"): the list "index.php" is read once, then each banner "uploads/NAME" is
/// shown on `adPlaceholder` for `bannerInterval` seconds before the next is fetched; a
/// failed download ends the rotation. `ClickAd` opens the server's click page for the
/// banner at `currentAdIndex`.
///
/// One instance at a time: a new one destroys the object named "CustomBannerAdsInstance",
/// takes that name and survives scene changes. Banner names are percent-encoded where they
/// go into an address; images are bounded in bytes and pixels before they become a sprite.
class CustomBannerAds : public Component {
 public:
  static void describe(TypeBuilder<CustomBannerAds>& t);

  /// Base address of the banner server, ending in "/"; empty takes the setting.
  std::string adEndpoint;
  ComponentRef<Image> adPlaceholder;
  float bannerInterval = 12;
  std::vector<std::string> allAds;
  int currentAdIndex = 0;

  static constexpr const char* kBannerBaseUrlKey = "bannerBaseUrl";
  static constexpr const char* kInstanceName = "CustomBannerAdsInstance";
  static constexpr const char* kSprite = "runtime:banner";

  void DisplayBannerAds();
  void ClickAd();

  /// Reads the banner list from `endpoint`, then shows the first banner.
  Routine GetRequest(std::string endpoint);
  /// Downloads and shows the banner at currentAdIndex, then starts the rotation.
  Routine GetTexture();
  /// Waits bannerInterval, moves to the next banner and shows it.
  Routine IncrementAdIndex();

  /// The address of `name` under `part` ("uploads/", "index.php?clickad="), name encoded.
  std::string address(const std::string& part, const std::string& name) const;

 protected:
  void start() override;
};

}  // namespace kb
