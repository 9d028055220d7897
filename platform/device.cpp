/*
 * Stores each request in plain fields and traces it; no platform call is made here.
 */
#include "platform/device.hpp"

#include "platform/log.hpp"

namespace kb {

// Also resets the render resolution, so a size set earlier through setResolution is lost.
void Device::setDisplay(int width, int height) {
  displayWidth_ = width;
  displayHeight_ = height;
  resolutionWidth_ = width;
  resolutionHeight_ = height;
}

// The display size stays as it was.
void Device::setResolution(int width, int height, bool fullscreen) {
  resolutionWidth_ = width;
  resolutionHeight_ = height;
  fullscreen_ = fullscreen;
  Log::trace("resolution set " + std::to_string(width) + "x" + std::to_string(height) +
             (fullscreen ? " fullscreen" : " windowed"));
}

void Device::openUrl(const std::string& url) {
  urls_.push_back(url);
  Log::trace("URL opened " + url);
}

void Device::quit() {
  quit_ = true;
  Log::trace("quit requested");
}

}  // namespace kb
