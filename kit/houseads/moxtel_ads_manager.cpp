/*
 * Keeps a feed of ads and an index into it, and shows the entry at that index on request. One
 * routine replaces the feed; LoadAd checks the index and starts another, which downloads the
 * picture, fills the panel and moves the index on. Both routines share the feed and the index and
 * may overlap while a request is pending. A failed download leaves the index where it is, so the
 * next LoadAd tries the same entry again.
 */
#include "kit/houseads/moxtel_ads_manager.hpp"

#include "kit/houseads/moxtel_ad_click.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/downloaded_image.hpp"

namespace kb {

KB_COMPONENT(MoxtelAdsManager);

void MoxtelAdsManager::describe(TypeBuilder<MoxtelAdsManager>& t) {
  t.field("adsTag", &MoxtelAdsManager::adsTag)
      .field("moxtelAd", &MoxtelAdsManager::moxtelAd)
      .field("adButton", &MoxtelAdsManager::adButton)
      .field("currentAdIndex", &MoxtelAdsManager::currentAdIndex)
      .field("currentIAdImage", &MoxtelAdsManager::currentIAdImage)
      .field("currentIAdLink", &MoxtelAdsManager::currentIAdLink)
      .field("adDisplay", &MoxtelAdsManager::adDisplay)
      .method("InitMoxtelAds", &MoxtelAdsManager::InitMoxtelAds)
      .method("LoadAd", &MoxtelAdsManager::LoadAd)
      .method("CloseMhoxtelAd", &MoxtelAdsManager::CloseMhoxtelAd)
      .method("OpenInGameAdDisplay", &MoxtelAdsManager::OpenInGameAdDisplay);
}

void MoxtelAdsManager::start() {
  engine().dontDestroyOnLoad(&gameObject());
  cam = this;
  currentAdIndex = 0;
  // The picture is the Image on the button's own object; it is looked up here because displayedAd
  // is not among the registered fields.
  if (Button* button = adButton.get()) displayedAd = button->gameObject().getComponent<Image>();
  // Starts with an absent list, so a LoadAd before the first answer finds size 0 and shows
  // nothing.
  moxtelAdsData = MoxtelAdsData{};
  startRoutine(GetMoxtelAdsData(adsTag));
}

void MoxtelAdsManager::onDestroy() {
  // A later instance may already have taken the pointer over; only its current holder clears it.
  if (cam == this) cam = nullptr;
}

std::string MoxtelAdsManager::endpoint(const std::string& caller) const {
  std::string url = engine().settings().get(kHouseAdsUrlKey);
  // Without the setting (an offline build, a test, a tool) house ads are simply off.
  if (url.empty()) Log::trace(caller + ": no house-ad address (setting \"" + kHouseAdsUrlKey + "\"); house ads are off");
  return url;
}

void MoxtelAdsManager::InitMoxtelAds() { startRoutine(GetMoxtelAdsData(adsTag)); }

Routine MoxtelAdsManager::GetMoxtelAdsData(std::string tag) {
  const std::string url = endpoint("GetMoxtelAdsData");
  if (url.empty()) co_return;
  HttpRequestPtr request = engine().http().postForm(url, {{"tag", tag}});
  co_await WaitForRequest{request.get()};
  if (request->result() != HttpResult::Success) {
    Log::error(request->error());
    co_return;
  }
  std::string error;
  auto feed = MoxtelAdsData::fromJson(request->text(), &error);
  if (!feed) {
    Log::error("GetMoxtelAdsData: the house-ad feed is unreadable (" + error + "); the previous feed is kept");
    co_return;
  }
  moxtelAdsData = std::move(*feed);
  const int size = static_cast<int>(moxtelAdsData.size());
  // Index 7 with a new feed of 3 entries becomes 1. The size test also prevents a modulo by zero
  // for an empty feed.
  if (size > 0 && currentAdIndex >= size) currentAdIndex %= size;
}

void MoxtelAdsManager::LoadAd() {
  const int size = static_cast<int>(moxtelAdsData.size());
  if (size > 0 && currentAdIndex >= size) currentAdIndex %= size;
  // Catches what the modulo leaves: a negative index, and an empty feed, where no index is in
  // range.
  if (currentAdIndex < 0 || currentAdIndex >= size) {
    Log::info("No Net");
    return;
  }
  startRoutine(ShowMoxtelAd());
}

Routine MoxtelAdsManager::ShowMoxtelAd() {
  // Relies on the check in LoadAd: an index below size() implies that the list is present. The
  // parsed `ad` holds its own copies, so it stays valid if a new feed replaces the list during the
  // download.
  const std::string entry = (*moxtelAdsData.adsdata)[static_cast<std::size_t>(currentAdIndex)];
  const auto ad = HouseAdEntry::parse(entry);
  if (!ad) {
    // A broken entry would otherwise hold the rotation on itself for ever.
    Log::error("ShowMoxtelAd: house-ad entry " + std::to_string(currentAdIndex) + " is not link#image#id: '" + entry +
               "'; skipped");
    // With 3 entries, index 1 goes to 2 and index 2 back to 0. This call shows nothing; the next
    // LoadAd takes the following entry.
    currentAdIndex = currentAdIndex >= static_cast<int>(moxtelAdsData.size()) - 1 ? 0 : currentAdIndex + 1;
    co_return;
  }
  const ImageLimits limits;
  HttpRequestPtr request = engine().http().get(ad->image, 0, limits.maxBytes);
  co_await WaitForRequest{request.get()};
  auto picture = takeDownloadedImage(*request, limits, "ShowMoxtelAd", ad->image);
  if (!picture) co_return;
  // The panel is activated only once a usable picture is in hand, so a failed download does not
  // bring it up.
  if (GameObject* panel = moxtelAd.get()) panel->setActive(true);
  if (Button* button = adButton.get())
    if (auto* click = button->gameObject().getComponent<MoxtelAdClick>()) click->SetAdButton(ad->link, ad->id);
  if (Image* image = displayedAd.get()) showDownloadedImage(engine(), *image, kPanelSprite, std::move(*picture));
  // Read again because the feed may have been replaced during the download; an index at or past
  // the new end goes back to 0.
  const int size = static_cast<int>(moxtelAdsData.size());
  currentAdIndex = currentAdIndex >= size - 1 ? 0 : currentAdIndex + 1;
}

void MoxtelAdsManager::CloseMhoxtelAd() {
  if (GameObject* panel = moxtelAd.get()) panel->setActive(false);
}

void MoxtelAdsManager::OpenInGameAdDisplay() {
  if (adDisplay.empty()) {
    Log::error("MoxtelAdsManager has no in-game display template");
    return;
  }
  engine().instantiate(adDisplay.name);
}

}  // namespace kb
