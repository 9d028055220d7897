/*
 * Requests the banner once at start and then starts the connectivity routine on this component; a
 * missing facade ends both with a warning.
 */
#include "kit/ads/tn_admob_show_banner.hpp"

#include "kit/ads/connectivity_check.hpp"
#include "kit/ads/tn_admob.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(TNAdmobShowBanner);

void TNAdmobShowBanner::describe(TypeBuilder<TNAdmobShowBanner>& /*t*/) {}

void TNAdmobShowBanner::start() {
  TNAdmob* facade = TNAdmob::me;
  if (!facade) {
    Log::warning("TNAdmobShowBanner: no ad facade");
    return;
  }
  // With ads off the connectivity routine is skipped as well.
  if (facade->NoAds) return;
  facade->ShowBanner();
  if (!engine().device().editor()) startRoutine(CheckInternetConnection(engine()));
}

}  // namespace kb
