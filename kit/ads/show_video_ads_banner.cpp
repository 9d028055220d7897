/*
 * Asks the current MoxtelVideoAds for its banner at start unless the facade has NoAds set; a
 * missing facade counts as ads on, and a missing MoxtelVideoAds gives a warning.
 */
#include "kit/ads/show_video_ads_banner.hpp"

#include "kit/ads/moxtel_video_ads.hpp"
#include "kit/ads/tn_admob.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(ShowVideoAdsBanner);

void ShowVideoAdsBanner::describe(TypeBuilder<ShowVideoAdsBanner>& /*t*/) {}

void ShowVideoAdsBanner::start() {
  if (TNAdmob::me && TNAdmob::me->NoAds) return;
  if (MoxtelVideoAds::instance)
    MoxtelVideoAds::instance->ShowBanner();
  else
    Log::warning("ShowVideoAdsBanner: no MoxtelVideoAds");
}

}  // namespace kb
