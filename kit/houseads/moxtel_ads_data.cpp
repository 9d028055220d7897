/*
 * Turns feed text into a list of strings, and one such string into its three parts, returning
 * nothing rather than a partial result. The steps are separate, so an entry with a bad id does not
 * cost the rest of the feed.
 */
#include "kit/houseads/moxtel_ads_data.hpp"

#include <charconv>

#include "platform/json.hpp"

namespace kb {

std::optional<MoxtelAdsData> MoxtelAdsData::fromJson(const std::string& text, std::string* error) {
  auto fail = [error](std::string why) -> std::optional<MoxtelAdsData> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::string parseError;
  const auto json = parseJson(text, &parseError);
  if (!json) return fail("not JSON: " + parseError);
  if (!json->is_object()) return fail("not a JSON object");
  auto it = json->find("adsdata");
  if (it == json->end() || !it->is_array()) return fail("no \"adsdata\" array");
  MoxtelAdsData data;
  // Makes the list present even for an empty array, which keeps an empty feed distinct from no
  // feed.
  data.adsdata.emplace();
  for (std::size_t i = 0; i < it->size(); ++i) {
    const Json& entry = (*it)[i];
    if (!entry.is_string()) return fail("\"adsdata\"[" + std::to_string(i) + "] is not a string");
    data.adsdata->push_back(entry.get<std::string>());
  }
  return data;
}

std::optional<HouseAdEntry> HouseAdEntry::parse(const std::string& entry) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // "a#b#7#x" stops after "a", "b" and "7"; "a#b" ends with two fields and is refused below.
  while (fields.size() < 3) {
    const std::size_t end = entry.find('#', start);
    fields.push_back(entry.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (fields.size() < 3) return std::nullopt;
  HouseAdEntry ad{fields[0], fields[1], 0};
  const std::string& id = fields[2];
  auto [ptr, ec] = std::from_chars(id.data(), id.data() + id.size(), ad.id);
  // from_chars stops at the first character that does not fit, so the end is checked too: "7x" is
  // refused, as is a number too large for int.
  if (id.empty() || ec != std::errc() || ptr != id.data() + id.size()) return std::nullopt;
  return ad;
}

}  // namespace kb
