/*
 * Plays out the request and callback flow of an ad SDK on a timer, with no real ads behind it.
 * Requests update the state and queue their listener calls through later; advance, given the
 * frame's time, runs the calls that have fallen due. The usual order is initialize, load, then
 * show of the same placement, though a load may be asked while initialisation is still under way.
 * showing_, showListener_ and showSerial_ describe the current ad, and the serial lets a queued
 * completion tell whether its ad is still the one that shows.
 */
#include "platform/ads/desktop_ad_sdk.hpp"

#include <algorithm>
#include <utility>

#include "platform/settings.hpp"

namespace kb {

// The toString switches have no default label, so a compiler can warn when a new enumerator lacks
// a case. A value without a case, and Unknown where the enum has it, leaves the switch for the
// fallback after it.
std::string_view toString(AdInitError e) {
  switch (e) {
    case AdInitError::InternalError:
      return "INTERNAL_ERROR";
    case AdInitError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case AdInitError::AdBlockerDetected:
      return "AD_BLOCKER_DETECTED";
    case AdInitError::Unknown:
      break;
  }
  return "UNKNOWN";
}

std::string_view toString(AdLoadError e) {
  switch (e) {
    case AdLoadError::InitializeFailed:
      return "INITIALIZE_FAILED";
    case AdLoadError::InternalError:
      return "INTERNAL_ERROR";
    case AdLoadError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case AdLoadError::NoFill:
      return "NO_FILL";
    case AdLoadError::Timeout:
      return "TIMEOUT";
    case AdLoadError::Unknown:
      break;
  }
  return "UNKNOWN";
}

std::string_view toString(AdShowError e) {
  switch (e) {
    case AdShowError::NotInitialized:
      return "NOT_INITIALIZED";
    case AdShowError::NotReady:
      return "NOT_READY";
    case AdShowError::VideoPlayerError:
      return "VIDEO_PLAYER_ERROR";
    case AdShowError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case AdShowError::NoConnection:
      return "NO_CONNECTION";
    case AdShowError::AlreadyShowing:
      return "ALREADY_SHOWING";
    case AdShowError::InternalError:
      return "INTERNAL_ERROR";
    case AdShowError::Timeout:
      return "TIMEOUT";
  }
  return "UNKNOWN";
}

std::string_view toString(AdCompletion c) {
  switch (c) {
    case AdCompletion::Skipped:
      return "SKIPPED";
    case AdCompletion::Completed:
      return "COMPLETED";
    case AdCompletion::Unknown:
      break;
  }
  return "UNKNOWN";
}

std::string_view toString(BannerPosition p) {
  switch (p) {
    case BannerPosition::TopLeft:
      return "TOP_LEFT";
    case BannerPosition::TopCenter:
      return "TOP_CENTER";
    case BannerPosition::TopRight:
      return "TOP_RIGHT";
    case BannerPosition::BottomLeft:
      return "BOTTOM_LEFT";
    case BannerPosition::BottomCenter:
      return "BOTTOM_CENTER";
    case BannerPosition::BottomRight:
      return "BOTTOM_RIGHT";
    case BannerPosition::Center:
      return "CENTER";
  }
  return "CENTER";
}

namespace {
// Listeners are known by their whole object, whichever role a call is for.
template <class L>
const void* key(L* listener) {
  // The cast yields the address of the most derived object. A class that is both a load and a show
  // listener has two base pointers that may differ, yet gets one key.
  return listener ? dynamic_cast<const void*>(listener) : nullptr;
}
}  // namespace

// Without a clock, time stands at the value of the last advance, or 0 before the first one.
double DesktopAdSdk::current() const { return clock_ ? clock_() : now_; }

bool DesktopAdSdk::failing(const char* step) const { return settings_.get("adSdkFail") == step; }

// Stores an absolute due time. The listener pointer is just the tag by which forget finds the
// entry; run carries its own pointer for the call.
void DesktopAdSdk::later(double delay, const void* listener, std::function<void()> run) {
  // Never inside the request: at the earliest in the next frame's advance.
  pending_.push_back({current() + std::max(delay, 0.0), listener, std::move(run)});
}

void DesktopAdSdk::initialize(const std::string& gameId, bool testMode, AdInitListener* listener) {
  gameId_ = gameId;
  testMode_ = testMode;
  // Tested before initialized_, so a repeated call can fail after an earlier success; initialized_
  // then stays true. An empty id decides the error even when the failure is also set:
  // InvalidArgument, not InternalError.
  if (failing("init") || gameId.empty()) {
    const bool set = !gameId.empty();
    later(kInitSeconds, key(listener), [this, listener, set] {
      initializing_ = false;
      if (listener)
        listener->OnInitializationFailed(set ? AdInitError::InternalError : AdInitError::InvalidArgument,
                                         set ? "initialisation failure set by adSdkFail" : "no game id");
    });
    // Lets a load asked in the meantime queue up instead of failing in the next frame. On a new
    // object, with initialize at 10.0 and load at 10.2, the failure arrives at 10.5 and the load's
    // InitializeFailed at 11.2.
    initializing_ = true;
    return;
  }
  // A repeated call takes over the new game id and test mode above, but does not go through the
  // waiting time again.
  if (initialized_) {
    later(0, key(listener), [listener] {
      if (listener) listener->OnInitializationComplete();
    });
    return;
  }
  initializing_ = true;
  initDone_ = current() + kInitSeconds;
  later(kInitSeconds, key(listener), [this, listener] {
    initializing_ = false;
    initialized_ = true;
    if (listener) listener->OnInitializationComplete();
  });
}

void DesktopAdSdk::load(const std::string& placementId, AdLoadListener* listener) {
  if (!initialized_ && !initializing_) {
    later(0, key(listener), [listener, placementId] {
      if (listener) listener->OnAdFailedToLoad(placementId, AdLoadError::InitializeFailed, "not initialised");
    });
    return;
  }
  const double now = current();
  // A load asked during initialisation counts from its end. With initialize at 10.0, initDone_ is
  // 10.5; a load at 10.2 waits 0.3 + 1.0 seconds and is due at 11.5.
  const double start = initialized_ ? now : std::max(now, initDone_);
  later(start - now + kLoadSeconds, key(listener), [this, listener, placementId] {
    if (!listener) return;
    // The outcome is settled when the load falls due, not when it is asked: initialisation may
    // have failed since, and the failure setting is read here.
    if (!initialized_)
      listener->OnAdFailedToLoad(placementId, AdLoadError::InitializeFailed, "initialisation failed");
    else if (failing("load"))
      listener->OnAdFailedToLoad(placementId, AdLoadError::NoFill, "load failure set by adSdkFail");
    else {
      // Marked before the callback, so that a listener can call show from within OnAdLoaded.
      loaded_.insert(placementId);
      listener->OnAdLoaded(placementId);
    }
  });
}

void DesktopAdSdk::show(const std::string& placementId, AdShowListener* listener) {
  // The outer lambda borrows the arguments of show and runs before show returns; the queued one
  // copies them, because it runs in a later frame.
  auto fail = [&](AdShowError error, std::string message) {
    later(0, key(listener), [listener, placementId, error, message] {
      if (listener) listener->OnShowFailure(placementId, error, message);
    });
  };
  // The first check that matches decides the error. A refused show changes neither loaded_ nor the
  // ad that shows, so the placement can be shown later without another load.
  if (!initialized_) return fail(AdShowError::NotInitialized, "not initialised");
  if (failing("show")) return fail(AdShowError::InternalError, "show failure set by adSdkFail");
  if (!showing_.empty()) return fail(AdShowError::AlreadyShowing, "an ad is already showing: " + showing_);
  if (!loaded(placementId)) return fail(AdShowError::NotReady, "placement not loaded: " + placementId);
  // A load is used up by one show; the next show of this placement needs a new load.
  loaded_.erase(placementId);
  showing_ = placementId;
  showListener_ = listener;
  showEnds_ = current() + kShowSeconds;
  // Ties the completion below to this show. If show 1 starts at 10, is closed at 12 and another
  // starts at 13, the serial is 3 by then, and the completion due at 15 holds 1 and does nothing.
  const std::uint64_t serial = ++showSerial_;
  later(0, key(listener), [listener, placementId] {
    if (listener) listener->OnShowStart(placementId);
  });
  later(kShowSeconds, key(listener), [this, listener, placementId, serial] {
    if (serial != showSerial_ || showing_.empty()) return;
    showing_.clear();
    showListener_ = nullptr;
    if (listener) listener->OnShowComplete(placementId, AdCompletion::Completed);
  });
}

void DesktopAdSdk::closeAd() {
  if (showing_.empty()) return;
  // The state is emptied before the callback is queued, so a new show is accepted at once, even
  // before the Skipped call is delivered.
  const std::string placement = std::exchange(showing_, std::string());
  AdShowListener* listener = std::exchange(showListener_, nullptr);
  ++showSerial_;
  later(0, key(listener), [listener, placement] {
    if (listener) listener->OnShowComplete(placement, AdCompletion::Skipped);
  });
}

void DesktopAdSdk::clickAd() {
  if (showing_.empty()) return;
  // Listener and placement are copied, so the click still reports the right ad if it is closed
  // before the next frame.
  AdShowListener* listener = showListener_;
  const std::string placement = showing_;
  later(0, key(listener), [listener, placement] {
    if (listener) listener->OnShowClick(placement);
  });
}

void DesktopAdSdk::showBanner(const std::string& placementId) {
  bannerPlacement_ = placementId;
  bannerWanted_ = true;
}

// Time can pass showEnds_ before advance runs the completion; the clamp gives 0 in between.
double DesktopAdSdk::showSecondsLeft() const { return showing_.empty() ? 0 : std::max(0.0, showEnds_ - current()); }

void DesktopAdSdk::forget(const void* listener) {
  // Entries stay in the queue with an empty run, which advance skips when they fall due.
  for (Pending& p : pending_)
    if (p.listener == listener) p.run = nullptr;
  if (key(showListener_) == listener) showListener_ = nullptr;
}

void DesktopAdSdk::advance(double now) {
  now_ = now;
  // Calls may queue more calls; those wait for a later frame.
  std::vector<Pending> due;
  // Moves waiting calls to the front and due ones to the tail, both in queued order. The margin
  // absorbs rounding: a call due at 0.1 + 0.2, slightly above 0.3 in binary, still runs at 0.3.
  auto split =
      std::stable_partition(pending_.begin(), pending_.end(), [now](const Pending& p) { return p.due > now + 1e-9; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
  // Entries leave pending_ before they run, because a callback that makes a request appends to
  // pending_ and may reallocate it.
  pending_.erase(split, pending_.end());
  // Ties keep the request order. After one long frame that covers a whole show, OnShowStart still
  // comes before OnShowComplete.
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
  for (Pending& p : due)
    if (p.run) p.run();
}

}  // namespace kb
