#pragma once

#include <string>

#include "reply.hpp"
#include "storage.hpp"

namespace kb::services {

/// The house-ad endpoint: form POSTs to /housead/index.php.
///   tag=T        the feed of T, {"adsdata":["link#image address#id", ...]} in the order
///                the ads were added (an unknown tag has an empty feed);
///   idclicked=N  counts a click on house ad N and answers "OK" (404 for an unknown id).
/// Images are served at /housead/images/ID.png (or .jpg); the feed names them under the
/// address the game used to reach the service (its Host header).
class HouseAdService {
 public:
  /// Largest form body read.
  static constexpr std::size_t kMaxBodyBytes = 4096;

  /// Serves from `storage`, which must outlive this service.
  explicit HouseAdService(Storage& storage) : storage_(storage) {}

  /// Answers one POST with the raw form `body`; `host` is the request's Host header.
  Reply handle(const std::string& body, const std::string& host);

  /// Answers GET /housead/images/`file`.
  Reply image(const std::string& file);

 private:
  Storage& storage_;
};

}  // namespace kb::services
