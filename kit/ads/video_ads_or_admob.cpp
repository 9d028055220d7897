/*
 * Waits, checks the facade's frequency flag, then spawns one of two interstitial templates by a
 * random draw.
 */
#include "kit/ads/video_ads_or_admob.hpp"

#include "kit/ads/tn_admob.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(VideoAdsOrAdmob);

void VideoAdsOrAdmob::describe(TypeBuilder<VideoAdsOrAdmob>& t) {
  t.field("admobIntTemplate", &VideoAdsOrAdmob::admobIntTemplate)
      .field("videoAdsIntTemplate", &VideoAdsOrAdmob::videoAdsIntTemplate)
      .field("delay", &VideoAdsOrAdmob::delay);
}

void VideoAdsOrAdmob::start() {
  if (TNAdmob::me && TNAdmob::me->NoAds) return;
  startRoutine(SpawnInt());
}

Routine VideoAdsOrAdmob::SpawnInt() {
  co_await WaitSeconds{delay};
  // The facade is looked up only after the wait, because it may have appeared or gone during
  // `delay`.
  TNAdmob* facade = TNAdmob::me;
  if (!facade) {
    Log::warning("VideoAdsOrAdmob: no ad facade");
    co_return;
  }
  if (!facade->adCanShow) {
    Log::info("AdCanShow still false");
    co_return;
  }
  Log::info("AdCanShow is true");
  const int draw = engine().random().range(0, 100);
  // With both templates set, a draw of 49 takes AdMob and 50 takes the other; with neither set,
  // the empty AdMob reference is chosen and the warning below follows.
  const TemplateRef& chosen = (draw < kAdmobShare && !admobIntTemplate.empty()) || videoAdsIntTemplate.empty()
                                  ? admobIntTemplate
                                  : videoAdsIntTemplate;
  if (chosen.empty())
    Log::warning("VideoAdsOrAdmob on '" + gameObject().name() + "' has no interstitial template");
  else
    engine().instantiate(chosen.name);
  facade->adCanShow = false;
  facade->AdCanShowReset();
}

}  // namespace kb
