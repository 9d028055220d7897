/*
 * Waits timer seconds in a routine begun at start, then instantiates adobject by its template
 * name, or logs a warning if none is set.
 */
#include "kit/ads/show_delayed_interstitial.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(ShowDelayedInterstitial);

void ShowDelayedInterstitial::describe(TypeBuilder<ShowDelayedInterstitial>& t) {
  t.field("adobject", &ShowDelayedInterstitial::adobject).field("timer", &ShowDelayedInterstitial::timer);
}

void ShowDelayedInterstitial::start() { startRoutine(ShowWithTimer()); }

Routine ShowDelayedInterstitial::ShowWithTimer() {
  co_await WaitSeconds{timer};
  // Checked after the wait, so an adobject set in the meantime still counts.
  if (adobject.empty())
    Log::warning("ShowDelayedInterstitial on '" + gameObject().name() + "' has no adobject");
  else
    engine().instantiate(adobject.name);
}

}  // namespace kb
