/*
 * Mirrors the ad state of two networks as on-screen copies of two templates. AdMob's state arrives
 * through messages that only set flags, while the other network's is read from the desktop SDK in
 * each update; keep then creates or destroys copies to match. A click on a copy's close button
 * comes back to Close, which ends the ad at its source and leaves removal of the copy to update.
 */
#include "kit/ads/desktop_ad_display.hpp"

#include <cmath>

#include "kit/ads/moxtel_admob_plugin.hpp"
#include "platform/ads/desktop_ad_sdk.hpp"
#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace kb {

KB_COMPONENT(DesktopAdDisplay);

void DesktopAdDisplay::describe(TypeBuilder<DesktopAdDisplay>& t) {
  t.field("closeAfter", &DesktopAdDisplay::closeAfter)
      .field("bannerTemplate", &DesktopAdDisplay::bannerTemplate)
      .field("fullScreenTemplate", &DesktopAdDisplay::fullScreenTemplate)
      .method("AdMobBannerShown", &DesktopAdDisplay::AdMobBannerShown)
      .method("AdMobBannerHidden", &DesktopAdDisplay::AdMobBannerHidden)
      .method("AdMobFullScreenShown", &DesktopAdDisplay::AdMobFullScreenShown)
      .method("AdMobFullScreenClosed", &DesktopAdDisplay::AdMobFullScreenClosed)
      .method("Close", &DesktopAdDisplay::Close);
}

// The flags and copy references live in this object, so it has to outlast the scene in which an ad
// began.
void DesktopAdDisplay::start() { engine().dontDestroyOnLoad(&gameObject()); }

// Null when the engine runs another kind of ad SDK; callers then treat the second network as
// showing nothing.
DesktopAdSdk* DesktopAdDisplay::desktopSdk() { return dynamic_cast<DesktopAdSdk*>(&engine().adSdk()); }

void DesktopAdDisplay::AdMobBannerShown(const std::string&) { adMobBanner_ = true; }

void DesktopAdDisplay::AdMobBannerHidden() { adMobBanner_ = false; }

void DesktopAdDisplay::AdMobFullScreenShown(const std::string&) {
  adMobShowing_ = true;
  adMobShownAt_ = engine().time();
}

void DesktopAdDisplay::AdMobFullScreenClosed() { adMobShowing_ = false; }

void DesktopAdDisplay::Close() {
  DesktopAdSdk* sdk = desktopSdk();
  // The second network's ad takes precedence when both are showing, and closeAfter is not applied
  // to it here.
  if (sdk && !sdk->showing().empty()) {
    sdk->closeAd();
  } else if (adMobShowing_) {
    // The small tolerance absorbs rounding in the time difference, so an ad at its limit is not
    // refused for a tiny fraction of a second.
    if (engine().time() - adMobShownAt_ + 1e-6 < closeAfter) return;  // not closable yet
    // Cleared here so the screen goes away even when there is no plugin instance to tell.
    adMobShowing_ = false;
    if (MoxtelAdMobPlugin::Instance) MoxtelAdMobPlugin::Instance->CloseAd();
  }
}

// Safe to repeat every frame: it acts only when the wanted state and the live copy differ. If
// instantiation fails, copy stays empty and the next update tries again.
void DesktopAdDisplay::keep(ObjectRef& copy, bool wanted, const TemplateRef& from, bool top) {
  GameObject* live = copy.get();
  // A copy awaiting destruction counts as gone, so an ad wanted again gets a fresh one.
  if (live && live->destroyRequested()) live = nullptr;
  if (!wanted) {
    if (live) engine().destroy(live);
    copy = ObjectRef();
    return;
  }
  if (live || from.empty()) return;
  GameObject* made = engine().instantiate(from.name);
  if (!made) return;
  copy = ObjectRef(made);
  // Anchors and pivot at 1 pin the strip to the top edge, because both banners share one template
  // and would otherwise take the same place.
  if (auto* rect = made->getComponent<RectTransform>(); rect && top) {
    rect->anchorMin.y = rect->anchorMax.y = rect->pivot.y = 1;
  }
  if (GameObject* close = made->findChild("AdClose"))
    if (auto* button = close->getComponent<Button>())
      button->onClick.addHandler({ObjectRef(&gameObject()), gameObject().name(), "DesktopAdDisplay", "Close", Json()});
}

void DesktopAdDisplay::update() {
  DesktopAdSdk* sdk = desktopSdk();
  // True only with a non-null sdk, which is why the countdown below can use sdk without another
  // check.
  const bool videoShowing = sdk && !sdk->showing().empty();
  keep(adMobStrip_, adMobBanner_, bannerTemplate, false);
  keep(videoStrip_, sdk && sdk->bannerVisible(), bannerTemplate, true);
  // Both networks share this one full-screen copy, which stays until neither has an ad showing.
  keep(fullScreen_, videoShowing || adMobShowing_, fullScreenTemplate, false);
  GameObject* screen = fullScreen_.get();
  GameObject* label = screen ? screen->findChild("AdClose/AdCountdown") : nullptr;
  Text* text = label ? label->getComponent<Text>() : nullptr;
  if (!text) return;
  // The second network's ad ends by itself; AdMob's waits for the close button.
  const double left = videoShowing ? sdk->showSecondsLeft() : closeAfter - (engine().time() - adMobShownAt_);
  // Rounds up, so 4.2 seconds left reads "5"; subtracting 1e-6 makes 4.0000005 read "4" rather
  // than "5". At zero or below the label becomes "X".
  const std::string next = left > 0 ? std::to_string(static_cast<int>(std::ceil(left - 1e-6))) : "X";
  if (text->text != next) text->text = next;
}

}  // namespace kb
