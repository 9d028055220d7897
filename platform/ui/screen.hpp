#pragma once
#include <glm/glm.hpp>

#include "platform/device.hpp"

namespace kb {

/// Size in pixels of the screen the game draws to: the device's render resolution (the
/// display size unless a graphics setting lowered it). Camera projections and the
/// screen-space UI layer share it, so a marker placed from a projection lands on its target.
inline glm::vec2 screenSize(const Device& device) {
  return {static_cast<float>(device.resolutionWidth()), static_cast<float>(device.resolutionHeight())};
}

}  // namespace kb
