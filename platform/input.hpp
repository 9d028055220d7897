#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace kb {

/// Player input as the game reads it: named axes in [-1, 1] and keys. Backends (a window,
/// a touch screen, the runner's script) write it; components read it.
///
/// Two readings of an axis: `axis` is the raw value a backend last wrote; `smoothedAxis`
/// follows it the way a typical engine's keyboard axis does. It moves towards the target
/// at `kSensitivity` per second, falls back towards 0 at `kGravity` per second when the
/// target is 0, and snaps to 0 first when the target has the other sign. The target of
/// "Horizontal" and "Vertical" also takes the held keys: D or RightArrow (+1) and A or
/// LeftArrow (-1), W or UpArrow (+1) and S or DownArrow (-1), summed with the raw value
/// and clamped. The engine advances the smoothing once a frame, before the fixed steps.
class Input {
 public:
  static constexpr float kSensitivity = 3;
  static constexpr float kGravity = 3;

  Input();

  /// The raw value last written, 0 when never written.
  float axis(std::string_view name) const;
  void setAxis(const std::string& name, float value);
  /// The smoothed value of this frame.
  float smoothedAxis(std::string_view name) const;
  bool key(std::string_view name) const { return held_.find(name) != held_.end(); }
  /// True only in the frame in which the key went down.
  bool keyDown(std::string_view name) const { return pressed_.find(name) != pressed_.end(); }
  void setKey(const std::string& name, bool down);
  /// Moves the smoothed axes on by one frame of `frameTime` seconds.
  void advance(double frameTime);
  /// Called by the engine at the end of every frame.
  void endFrame() { pressed_.clear(); }

 private:
  float target(const std::string& name, float raw) const;

  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, float, std::less<>> smoothed_;
  std::set<std::string, std::less<>> held_;
  std::set<std::string, std::less<>> pressed_;
};

}  // namespace kb
