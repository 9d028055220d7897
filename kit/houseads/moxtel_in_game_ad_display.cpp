/*
 * Shows one fixed ad whose image address and link belong to the ads manager, not to this
 * component. The image is fetched once at start, while the link is read from the manager on each
 * click. The message for ad lovers goes through the shared alert component, which creates its own
 * pop-up. Both shared pointers may be null, so each use checks them first.
 */
#include "kit/houseads/moxtel_in_game_ad_display.hpp"

#include "kit/houseads/browser_link.hpp"
#include "kit/houseads/moxtel_ads_manager.hpp"
#include "kit/houseads/moxtel_alert.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/downloaded_image.hpp"
#include "story/game_language.hpp"

namespace kb {

KB_COMPONENT(MoxtelInGameAdDisplay);

void MoxtelInGameAdDisplay::describe(TypeBuilder<MoxtelInGameAdDisplay>& t) {
  t.field("adimage", &MoxtelInGameAdDisplay::adimage)
      .method("OpenAdLink", &MoxtelInGameAdDisplay::OpenAdLink)
      .method("CloseAd", &MoxtelInGameAdDisplay::CloseAd)
      .method("IloveAds", &MoxtelInGameAdDisplay::IloveAds);
}

void MoxtelInGameAdDisplay::start() {
  MoxtelAdsManager* manager = MoxtelAdsManager::cam;
  if (!manager || manager->currentIAdImage.empty()) return;  // a blank display
  startRoutine(DownloadImage(manager->currentIAdImage));
}

Routine MoxtelInGameAdDisplay::DownloadImage(std::string url) {
  const ImageLimits limits;
  HttpRequestPtr request = engine().http().get(url, 0, limits.maxBytes);
  co_await WaitForRequest{request.get()};
  auto picture = takeDownloadedImage(*request, limits, "MoxtelInGameAdDisplay", url);
  // A failed download or an unusable picture leaves the image as it was.
  if (!picture) co_return;
  if (Image* image = adimage.get()) showDownloadedImage(engine(), *image, kSprite, std::move(*picture));
}

void MoxtelInGameAdDisplay::OpenAdLink() {
  MoxtelAdsManager* manager = MoxtelAdsManager::cam;
  // The manager is looked up again because it may have gone or changed since start(); without a
  // link the click does nothing.
  if (!manager || manager->currentIAdLink.empty()) return;
  openWebLink(engine(), manager->currentIAdLink, "MoxtelInGameAdDisplay");
}

// Deactivates the object instead of destroying it.
void MoxtelInGameAdDisplay::CloseAd() { gameObject().setActive(false); }

void MoxtelInGameAdDisplay::IloveAds() {
  static const std::string kIndonesian =
      "Wah, ternyata kamu suka iklan. Game ini gratis karena orang kaya kamu yang suka iklan. Kalo gitu jangan "
      "komplain banyak iklan ya.";
  static const std::string kEnglish =
      "Wow, you love ads. This game is free because people like you love ads. So do not complain because of ads.";
  if (!MoxtelAlert::me) {
    Log::error("IloveAds: no MoxtelAlert to show the message");
    return;
  }
  // Without a language object the English text is used, so the alert still has something to say.
  const std::string text = GameLanguage::gl ? GameLanguage::gl->SayIdEn(kIndonesian, kEnglish) : kEnglish;
  MoxtelAlert::me->Alert("You love ads?", text);
}

}  // namespace kb
