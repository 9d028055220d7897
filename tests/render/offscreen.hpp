#pragma once
// What the GL renderer's tests share: an offscreen surface to draw into and a harness
// whose device display is that surface's size.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/sdl_window.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {

/// An offscreen GL 3.3 surface of `size`; null with `error` set when there is none.
inline std::unique_ptr<SdlWindow> openOffscreen(glm::ivec2 size, std::string* error) {
  WindowOptions options;
  options.size = size;
  options.offscreen = true;
  return SdlWindow::open(options, error);
}

/// Harness options whose device display is `size`, with the given overlay folders.
inline HarnessOptions displayOf(glm::ivec2 size, std::vector<std::string> overlays = {}) {
  HarnessOptions options;
  options.displayWidth = size.x;
  options.displayHeight = size.y;
  options.overlays = std::move(overlays);
  return options;
}

}  // namespace kb::test
