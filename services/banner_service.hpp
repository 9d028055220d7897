#pragma once

#include <string>

#include "reply.hpp"
#include "storage.hpp"

namespace kb::services {

/// The banner server under /banners/:
///   index.php              the banner file names, each followed by "," ("a.png,b.png,");
///   index.php?clickad=NAME counts a click and redirects (302) to the banner's link;
///   uploads/NAME           the banner's image.
/// Unknown or malformed names answer 404.
class BannerService {
 public:
  /// Serves from `storage`, which must outlive this service.
  explicit BannerService(Storage& storage) : storage_(storage) {}

  Reply list();
  Reply click(const std::string& name);
  Reply image(const std::string& name);

 private:
  Storage& storage_;
};

}  // namespace kb::services
