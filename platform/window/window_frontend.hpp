#pragma once
#include <memory>
#include <string>

#include "platform/window/frontend.hpp"
#include "platform/window/sdl_window.hpp"

namespace kb {

/// What the windowed frontend does.
struct FrontendOptions {
  WindowOptions window;
  /// Write the frame at `screenshotAt` seconds of scene time to this PNG, then end the run.
  /// Only that frame is drawn.
  std::string screenshot;
  double screenshotAt = 0;
  /// Draw this many frames as fast as possible, then print their timing and end the run.
  int benchFrames = 0;
  /// Hold a 60 frames a second budget by scaling the scene's render target (RenderScale),
  /// never below the lowest graphics quality's size. Screenshots always draw at scale 1.
  bool dynamicScale = false;
  /// Play sound through the sound card (falls back to silence when there is none).
  bool audio = true;
  /// With Mesa's software rasteriser, give each of its workers a core of its own
  /// (spreadSoftwareRasterThreads). KUMBARING_SPREAD_RASTER=0 in the environment turns it
  /// off, to compare.
  bool spreadRasterThreads = true;
};

/// Opens the window (or the offscreen surface of a screenshot) with its GL context; null
/// with `error` set when there is no display or no GL 3.3. The renderer, input and sound are
/// set up when it is attached to the engine.
std::unique_ptr<Frontend> openWindowFrontend(const FrontendOptions& options, std::string* error);

}  // namespace kb
