/*
 * Answers banner requests from storage, turning each result into a Reply. Names are checked before
 * storage is asked, and a malformed name gets the same 404 as an unknown one. A StorageError
 * becomes a 500 in every method.
 */
#include "banner_service.hpp"

#include <iostream>

#include "ad_rules.hpp"
#include "storage_error.hpp"

namespace kb::services {

namespace {

// The error's details go to the log only; the client sees a fixed text.
Reply storageFailure(const StorageError& error) {
  std::cerr << "kumbaring-services: banners: " << error.what() << '\n';
  return Reply{500, "storage error"};
}

}  // namespace

Reply BannerService::list() {
  try {
    std::string body;
    // With no banners the body stays empty and the status is still 200.
    for (const BannerRow& banner : storage_.listBanners()) {
      body += banner.name + ",";
    }
    return Reply{200, body};
  } catch (const StorageError& error) {
    return storageFailure(error);
  }
}

Reply BannerService::click(const std::string& name) {
  if (!ads::checkBannerName(name).empty()) {
    return Reply{404, "unknown banner"};
  }
  try {
    // One call both counts the click and fetches the link; no link means no such banner.
    const auto link = storage_.recordBannerClick(name);
    if (!link) {
      return Reply{404, "unknown banner"};
    }
    Reply reply{302, "redirecting to " + *link};
    reply.location = *link;
    return reply;
  } catch (const StorageError& error) {
    return storageFailure(error);
  }
}

Reply BannerService::image(const std::string& name) {
  if (!ads::checkBannerName(name).empty()) {
    return Reply{404, "no such banner image"};
  }
  try {
    auto stored = storage_.bannerImage(name);
    if (!stored) {
      return Reply{404, "no such banner image"};
    }
    return Reply{200, std::move(stored->bytes), stored->contentType};
  } catch (const StorageError& error) {
    return storageFailure(error);
  }
}

}  // namespace kb::services
