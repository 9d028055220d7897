/*
 * Turns a form post into either a counted click or a JSON feed of ads, and an image name into the
 * stored picture. Form input is checked before storage is touched, and a StorageError becomes a
 * 500 reply. The feed writes image names as id, dot, extension, and image() takes the same form
 * apart, so the two must change together.
 */
#include "house_ad_service.hpp"

#include <iostream>

#include "ad_rules.hpp"
#include "form_body.hpp"
#include "storage_error.hpp"

namespace kb::services {

namespace {

// A Host header goes into every image address of the feed, so only a plain host name or
// address with an optional port is taken: nothing that could add a path, a query or a
// "#" field separator.
bool plainHost(const std::string& host) {
  if (host.empty() || host.size() > 255) {
    return false;
  }
  for (const char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == ':' || c == '[' || c == ']';
    if (!ok) {
      return false;
    }
  }
  return true;
}

}  // namespace

Reply HouseAdService::handle(const std::string& body, const std::string& host) {
  if (body.size() > kMaxBodyBytes) {
    return Reply{400, "request body too large"};
  }
  const auto form = FormBody::parse(body);
  if (!form) {
    return Reply{400, "malformed form body"};
  }
  const std::string* tag = form->find("tag");
  const std::string* clicked = form->find("idclicked");
  // Each side is true when its field is absent, so equality catches a form with neither field as
  // well as one with both.
  if ((tag == nullptr) == (clicked == nullptr)) {
    return Reply{400, "send exactly one of tag and idclicked"};
  }
  try {
    if (clicked != nullptr) {
      const auto id = ads::parseId(*clicked);
      if (!id) {
        return Reply{400, "idclicked must be a decimal id"};
      }
      if (!storage_.recordHouseAdClick(*id)) {
        return Reply{404, "unknown house ad"};
      }
      return Reply{200, "OK"};
    }
    if (const std::string reason = ads::checkTag(*tag); !reason.empty()) {
      return Reply{400, reason};
    }
    // Only the feed needs the host, so a click is counted even when the Host header is unusable.
    if (!plainHost(host)) {
      return Reply{400, "missing or invalid Host header"};
    }
    const std::string images = "http://" + host + "/housead/images/";
    std::string json = "{\"adsdata\":[";
    bool first = true;
    for (const HouseAdRow& ad : storage_.listHouseAds(*tag)) {
      if (!first) {
        json.push_back(',');
      }
      first = false;
      // The parts are joined first and encoded as one JSON string; ad 7 with extension png ends in
      // /housead/images/7.png#7.
      json += ads::jsonString(ad.link + "#" + images + std::to_string(ad.id) + "." + ad.imageExtension +
                              "#" + std::to_string(ad.id));
    }
    json += "]}";
    return Reply{200, json, "application/json"};
  } catch (const StorageError& error) {
    std::cerr << "kumbaring-services: house ads: " << error.what() << '\n';
    return Reply{500, "storage error"};
  }
}

Reply HouseAdService::image(const std::string& file) {
  const std::size_t dot = file.find('.');
  const auto id = ads::parseId(file.substr(0, dot));
  if (!id || dot == std::string::npos) {
    return Reply{404, "no such image"};
  }
  try {
    auto stored = storage_.houseAdImage(*id);
    const std::string extension = file.substr(dot + 1);
    // For image/jpeg only jpg matches, for any other stored type only png. The name was split at
    // its first dot, so 7.png.png leaves png.png and gets 404.
    if (!stored || extension != (stored->contentType == "image/jpeg" ? "jpg" : "png")) {
      return Reply{404, "no such image"};
    }
    return Reply{200, std::move(stored->bytes), stored->contentType};
  } catch (const StorageError& error) {
    std::cerr << "kumbaring-services: house ads: " << error.what() << '\n';
    return Reply{500, "storage error"};
  }
}

}  // namespace kb::services
