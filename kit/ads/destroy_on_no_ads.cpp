/*
 * Removes its own object at start when the ad facade exists and has NoAds set; without a facade
 * the object stays.
 */
#include "kit/ads/destroy_on_no_ads.hpp"

#include "kit/ads/tn_admob.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(DestroyOnNoAds);

void DestroyOnNoAds::describe(TypeBuilder<DestroyOnNoAds>& /*t*/) {}

void DestroyOnNoAds::start() {
  if (TNAdmob::me && TNAdmob::me->NoAds) engine().destroy(&gameObject());
}

}  // namespace kb
