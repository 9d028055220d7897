/*
 * Keeps the display, resolution and quit state that the game asks for, and filters links before
 * they are recorded and passed to the opener, if one is set.
 */
#include "platform/device.hpp"

#include <cctype>

#include "platform/json.hpp"
#include "platform/log.hpp"

namespace kb {

void Device::setDisplay(int width, int height) {
  displayWidth_ = width;
  displayHeight_ = height;
  // A new display size also resets the resolution, so a custom resolution has to be set
  // afterwards.
  resolutionWidth_ = width;
  resolutionHeight_ = height;
}

void Device::setResolution(int width, int height, bool fullscreen) {
  resolutionWidth_ = width;
  resolutionHeight_ = height;
  fullscreen_ = fullscreen;
  Log::trace("resolution set " + std::to_string(width) + "x" + std::to_string(height) +
             (fullscreen ? " fullscreen" : " windowed"));
}

bool Device::isWebLink(const std::string& url) {
  std::string scheme;
  for (char c : url) {
    if (c == ':') break;
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (scheme != "http" && scheme != "https") return false;
  const std::string rest = url.substr(scheme.size());
  if (rest.rfind("://", 0) != 0 || rest.size() == 3 || rest[3] == '/') return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

void Device::openUrl(const std::string& url) {
  if (!isWebLink(url)) {
    // Quoted as data: the text may hold anything.
    Log::warning("link not opened (only http and https links open): " + Json(url).dump());
    return;
  }
  urls_.push_back(url);
  Log::trace("URL opened " + url);
  if (opener_) opener_(url);
}

void Device::quit() {
  quit_ = true;
  Log::trace("quit requested");
}

}  // namespace kb
