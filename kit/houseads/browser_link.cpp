#include "kit/houseads/browser_link.hpp"

#include <algorithm>
#include <cctype>

#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

bool isWebLink(const std::string& url) {
  auto startsWithNoCase = [&url](std::string_view prefix) {
    return url.size() > prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  };
  return startsWithNoCase("http://") || startsWithNoCase("https://");
}

bool openWebLink(Engine& engine, const std::string& url, const std::string& caller) {
  if (!isWebLink(url)) {
    Log::warning(caller + ": not opening '" + url + "': only http and https links are opened");
    return false;
  }
  engine.device().openUrl(url);
  return true;
}

}  // namespace kb
