/*
 * Asks the ad facade once, when the component starts, to hide the banner; with no facade it only
 * logs a warning.
 */
#include "kit/ads/tn_admob_hide_banner.hpp"

#include "kit/ads/tn_admob.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(TNAdmobHideBanner);

void TNAdmobHideBanner::describe(TypeBuilder<TNAdmobHideBanner>& /*t*/) {}

void TNAdmobHideBanner::start() {
  if (TNAdmob::me)
    TNAdmob::me->HideBanner();
  else
    Log::warning("TNAdmobHideBanner: no ad facade");
}

}  // namespace kb
