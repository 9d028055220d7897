#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kb {

/// The house-ad feed as the service sends it: {"adsdata": ["link#image address#id", ...]}.
/// Before the first feed arrives the record is empty and `adsdata` absent.
struct MoxtelAdsData {
  std::optional<std::vector<std::string>> adsdata;

  /// Reads a feed body. Null, with `error` naming what is wrong, when the text is not JSON
  /// or not of the feed's shape (an object whose "adsdata" is an array of strings).
  static std::optional<MoxtelAdsData> fromJson(const std::string& text, std::string* error = nullptr);

  std::size_t size() const { return adsdata ? adsdata->size() : 0; }
};

/// One feed entry split at "#": the link, the image address and the id; fields after the
/// third are ignored.
struct HouseAdEntry {
  std::string link;
  std::string image;
  int id = 0;

  /// Null when the entry has fewer than three fields or its id is not a decimal integer.
  static std::optional<HouseAdEntry> parse(const std::string& entry);
};

}  // namespace kb
