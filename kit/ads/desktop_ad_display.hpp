#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

class DesktopAdSdk;

/// Draws the ads of the desktop AdMob plug-in and of the desktop ad SDK in the game's own
/// UI, so that the game behaves on a desktop as a phone (where the networks draw their ads):
/// a banner strip per network and a full-screen ad with the game's logo, a countdown and a
/// close button. The AdMob side follows the bridge's events (bound to the operations
/// below); the second network's side follows the desktop SDK's state every frame.
///
/// It survives scene changes. The overlays are copies of templates made at the root of the active scene, so they are
/// drawn over it; a scene change takes them away and the next frame makes them again.
class DesktopAdDisplay : public Component {
 public:
  static void describe(TypeBuilder<DesktopAdDisplay>& t);

  /// Seconds before AdMob's full-screen ad can be closed.
  float closeAfter = 5;
  /// A strip with a RectTransform; AdMob's sits at the bottom, the second network's at the top.
  TemplateRef bannerTemplate;
  /// The full-screen ad: a child "AdClose" (Button) holding "AdCountdown" (Text).
  TemplateRef fullScreenTemplate;

  void AdMobBannerShown(const std::string& unit);
  void AdMobBannerHidden();
  void AdMobFullScreenShown(const std::string& unit);
  void AdMobFullScreenClosed();
  /// The close button: ends the full-screen ad that shows (a skip when early).
  void Close();

 protected:
  void start() override;
  void update() override;

 private:
  void keep(ObjectRef& copy, bool wanted, const TemplateRef& from, bool top);
  DesktopAdSdk* desktopSdk();

  bool adMobBanner_ = false;
  bool adMobShowing_ = false;
  double adMobShownAt_ = 0;
  ObjectRef adMobStrip_;
  ObjectRef videoStrip_;
  ObjectRef fullScreen_;
};

}  // namespace kb
