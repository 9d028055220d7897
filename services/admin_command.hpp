#pragma once

#include <iosfwd>
#include <string>

#include "storage.hpp"

namespace kb::services {

/// One admin action on the stored house ads and banners, as the command line gives it.
struct AdminAction {
  enum class Kind { AddHouseAd, ListHouseAds, RemoveHouseAd, AddBanner, ListBanners, RemoveBanner };
  Kind kind = Kind::ListHouseAds;
  std::string link;
  /// The image file to add (house ad or banner).
  std::string imageFile;
  /// House-ad tag; for a list, empty lists every tag.
  std::string tag;
  /// House-ad id or banner name to remove; a banner's name when added (empty: the file's).
  std::string target;
};

/// Carries out `action` on `storage`, printing results to `out` and refusals to `err`.
/// Returns the process exit status: 0 done, 1 refused or failed.
///
/// What is stored is checked first: links http or https without "#", tags and banner
/// names of plain characters, images that are PNG or JPEG by their bytes, at most 1 MiB
/// (and a PNG at most 2048 pixels a side).
int runAdmin(Storage& storage, const AdminAction& action, std::ostream& out, std::ostream& err);

}  // namespace kb::services
