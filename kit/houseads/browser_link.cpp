/*
 * Puts the device's own web-link test in front of its browser call, so a refused address ends as a
 * warning and a false result.
 */
#include "kit/houseads/browser_link.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

bool isWebLink(const std::string& url) { return Device::isWebLink(url); }

bool openWebLink(Engine& engine, const std::string& url, const std::string& caller) {
  if (!isWebLink(url)) {
    Log::warning(caller + ": not opening '" + url + "': only http and https links are opened");
    return false;
  }
  engine.device().openUrl(url);
  return true;
}

}  // namespace kb
