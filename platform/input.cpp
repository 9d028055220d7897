/*
 * Turns raw axis values and held keys into smoothed axes. Backends write through setAxis() and
 * setKey(); advance() then moves every smoothed value one step towards its target, and endFrame()
 * forgets the new key presses.
 */
#include "platform/input.hpp"

#include <algorithm>
#include <cmath>

namespace kb {
namespace {

constexpr std::string_view kHorizontal = "Horizontal";
constexpr std::string_view kVertical = "Vertical";

}  // namespace

Input::Input() {
  // The keyboard axes exist before anything writes them, so that keys alone drive them.
  smoothed_.emplace(std::string(kHorizontal), 0.0f);
  smoothed_.emplace(std::string(kVertical), 0.0f);
}

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::setAxis(const std::string& name, float value) {
  axes_[name] = std::clamp(value, -1.0f, 1.0f);
  // advance() walks only smoothed_, so a new axis needs an entry there; an existing value is kept.
  smoothed_.try_emplace(name, 0.0f);
}

float Input::smoothedAxis(std::string_view name) const {
  auto it = smoothed_.find(name);
  return it == smoothed_.end() ? 0.0f : it->second;
}

void Input::setKey(const std::string& name, bool down) {
  if (down) {
    // A repeated "down" for a held key is not a new press. Release leaves pressed_ alone, so a tap
    // within one frame still shows in keyDown().
    if (held_.insert(name).second) pressed_.insert(name);
  } else {
    held_.erase(name);
  }
}

float Input::target(const std::string& name, float raw) const {
  float keys = 0;
  if (name == kHorizontal) keys = float(key("D") || key("RightArrow")) - float(key("A") || key("LeftArrow"));
  if (name == kVertical) keys = float(key("W") || key("UpArrow")) - float(key("S") || key("DownArrow"));
  return std::clamp(raw + keys, -1.0f, 1.0f);
}

void Input::advance(double frameTime) {
  const float dt = static_cast<float>(std::max(frameTime, 0.0));
  for (auto& [name, value] : smoothed_) {
    const float goal = target(name, axis(name));
    // With dt 0.02 the step is 0.06: value 0.5 and goal -1 give 0, then -0.06 in the same call.
    if (goal != 0 && value != 0 && (goal > 0) != (value > 0)) value = 0;  // snap
    const float rate = goal == 0 ? kGravity : kSensitivity;
    const float stepSize = rate * dt;
    if (std::abs(goal - value) <= stepSize)
      value = goal;
    else
      value += goal > value ? stepSize : -stepSize;
  }
}

}  // namespace kb
