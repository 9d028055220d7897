/*
 * Carries out one admin action against the storage and turns the outcome into printed text and an
 * exit status. For an add, the text fields are checked first, then the image file is read and its
 * type determined, and only then is storage called. A refusal at any step is thrown as Refused and
 * unwinds to the handlers at the end of runAdmin, so a failed check leaves storage untouched.
 */
#include "admin_command.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ad_rules.hpp"
#include "storage_error.hpp"

namespace kb::services {

namespace {

// Thrown to abandon an action; it does not derive from std::exception, so only a handler naming
// it, or a catch-all, stops it.
struct Refused {
  std::string reason;
};

StoredImage readImage(const std::string& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) {
    throw Refused{"cannot read " + file + ": " + error.message()};
  }
  // Tested before reading, so an oversized file is not loaded into memory: 1048576 bytes pass,
  // 1048577 are refused.
  if (size > ads::kMaxImageBytes) {
    throw Refused{file + ": the image is larger than " + std::to_string(ads::kMaxImageBytes) + " bytes"};
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Catches a file that has a size but could not be opened.
  if (!in) {
    throw Refused{"cannot read " + file};
  }
  // The content type stays empty until the bytes have been recognised below.
  StoredImage image{"", bytes.str()};
  std::string reason;
  const auto type = ads::imageType(image.bytes, &reason);
  if (!type) {
    throw Refused{file + ": " + reason};
  }
  image.contentType = *type;
  return image;
}

// Turns the "empty means acceptable" result of the ad rules into an exception.
void check(const std::string& reason) {
  if (!reason.empty()) {
    throw Refused{reason};
  }
}

}  // namespace

int runAdmin(Storage& storage, const AdminAction& action, std::ostream& out, std::ostream& err) {
  using Kind = AdminAction::Kind;
  try {
    switch (action.kind) {
      case Kind::AddHouseAd: {
        check(ads::checkLink(action.link));
        check(ads::checkTag(action.tag));
        const StoredImage image = readImage(action.imageFile);
        out << storage.addHouseAd(action.tag, action.link, image) << '\n';
        return 0;
      }
      case Kind::ListHouseAds:
        // An empty tag means no filter here, but checkTag would reject it.
        if (!action.tag.empty()) {
          check(ads::checkTag(action.tag));
        }
        out << "id\ttag\tclicks\tlink\n";
        for (const HouseAdRow& ad : storage.listHouseAds(action.tag)) {
          out << ad.id << '\t' << ad.tag << '\t' << ad.clicks << '\t' << ad.link << '\n';
        }
        return 0;
      case Kind::RemoveHouseAd: {
        const auto id = ads::parseId(action.target);
        if (!id) {
          throw Refused{"not a house-ad id: " + action.target};
        }
        if (!storage.removeHouseAd(*id)) {
          throw Refused{"no house ad " + action.target};
        }
        out << "removed house ad " << *id << '\n';
        return 0;
      }
      case Kind::AddBanner: {
        // Without a target, "/tmp/ads/a.png" is stored as "a.png"; the derived name must pass the
        // same check as a given one.
        const std::string name =
            action.target.empty() ? std::filesystem::path(action.imageFile).filename().string() : action.target;
        check(ads::checkBannerName(name));
        check(ads::checkLink(action.link));
        const StoredImage image = readImage(action.imageFile);
        if (!storage.addBanner(name, action.link, image)) {
          throw Refused{"a banner named " + name + " exists already (remove it first)"};
        }
        out << name << '\n';
        return 0;
      }
      case Kind::ListBanners:
        out << "name\tclicks\tlink\n";
        for (const BannerRow& banner : storage.listBanners()) {
          out << banner.name << '\t' << banner.clicks << '\t' << banner.link << '\n';
        }
        return 0;
      case Kind::RemoveBanner:
        if (!storage.removeBanner(action.target)) {
          throw Refused{"no banner " + action.target};
        }
        out << "removed banner " << action.target << '\n';
        return 0;
    }
  } catch (const Refused& refused) {
    err << "kumbaring-services admin: " << refused.reason << '\n';
  } catch (const StorageError& error) {
    err << "kumbaring-services admin: storage error: " << error.what() << '\n';
  }
  // Reached only from the two handlers above; other exceptions pass on to the caller.
  return 1;
}

}  // namespace kb::services
