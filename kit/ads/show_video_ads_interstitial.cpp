/*
 * Requests an interstitial from the current MoxtelVideoAds in a routine begun at start.
 */
#include "kit/ads/show_video_ads_interstitial.hpp"

#include "kit/ads/moxtel_video_ads.hpp"
#include "kit/ads/tn_admob.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(ShowVideoAdsInterstitial);

void ShowVideoAdsInterstitial::describe(TypeBuilder<ShowVideoAdsInterstitial>& /*t*/) {}

void ShowVideoAdsInterstitial::start() { startRoutine(ShowAfterDelay()); }

Routine ShowVideoAdsInterstitial::ShowAfterDelay() {
  co_await WaitSeconds{0.5};
  // Both pointers are read after the wait, so a MoxtelVideoAds that takes instance in a later
  // start is still found, and a NoAds set meanwhile is respected.
  if (TNAdmob::me && TNAdmob::me->NoAds) co_return;
  if (MoxtelVideoAds::instance)
    MoxtelVideoAds::instance->ShowNonRewardedAd();
  else
    Log::warning("ShowVideoAdsInterstitial: no MoxtelVideoAds");
}

}  // namespace kb
