#pragma once
#include <string>
#include <string_view>

namespace kb {

/// Why initialisation failed.
enum class AdInitError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
/// Why a placement did not load.
enum class AdLoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
/// Why a placement could not be shown.
enum class AdShowError {
  NotInitialized,
  NotReady,
  VideoPlayerError,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  InternalError,
  Timeout
};
/// How a shown ad ended.
enum class AdCompletion { Skipped, Completed, Unknown };
/// Where the banner is anchored on the screen.
enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

/// Upper-case names as the log lines print them ("NO_FILL", "COMPLETED", ...).
std::string_view toString(AdInitError e);
std::string_view toString(AdLoadError e);
std::string_view toString(AdShowError e);
std::string_view toString(AdCompletion c);
std::string_view toString(BannerPosition p);

/// Told how initialisation ended.
class AdInitListener {
 public:
  virtual ~AdInitListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(AdInitError error, const std::string& message) = 0;
};

/// Told how a load ended.
class AdLoadListener {
 public:
  virtual ~AdLoadListener() = default;
  virtual void OnAdLoaded(const std::string& placementId) = 0;
  virtual void OnAdFailedToLoad(const std::string& placementId, AdLoadError error, const std::string& message) = 0;
};

/// Told what happens to a shown ad.
class AdShowListener {
 public:
  virtual ~AdShowListener() = default;
  virtual void OnShowFailure(const std::string& placementId, AdShowError error, const std::string& message) = 0;
  virtual void OnShowStart(const std::string& placementId) = 0;
  virtual void OnShowClick(const std::string& placementId) = 0;
  virtual void OnShowComplete(const std::string& placementId, AdCompletion state) = 0;
};

/// A second ad network's SDK: initialise, load and show placements, a banner. Listeners are
/// called on the main thread, in a later frame than the request (never inside it). A
/// listener that goes away calls forget() first, and is then never called again.
class AdSdk {
 public:
  virtual ~AdSdk() = default;
  virtual bool isSupported() const = 0;
  /// The running platform's name ("Desktop", "Android").
  virtual std::string platformName() const = 0;
  virtual void initialize(const std::string& gameId, bool testMode, AdInitListener* listener) = 0;
  virtual void load(const std::string& placementId, AdLoadListener* listener) = 0;
  virtual void show(const std::string& placementId, AdShowListener* listener) = 0;
  virtual void setBannerPosition(BannerPosition position) = 0;
  virtual void showBanner(const std::string& placementId) = 0;
  /// Hides the banner without destroying it.
  virtual void hideBanner() = 0;
  /// Drops every pending call to `listener` (any of its roles): the address of the whole
  /// listening object, as `dynamic_cast<const void*>` gives it.
  virtual void forget(const void* listener) = 0;
  /// Runs what is due by scene time `now`; the engine calls it at the start of each frame.
  virtual void advance(double now) = 0;
};

}  // namespace kb
