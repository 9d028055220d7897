/*
 * Runs a banner rotation as a chain of routines that start one another: the list request fills the
 * names, the image routine shows the name at the current index, and the wait routine changes the
 * index and starts the image routine again. The names and the index are shared with the click
 * handler, which reads them at the moment of the click. A failed request, an empty name or an
 * unusable picture starts no successor, so the chain stops there.
 */
#include "kit/houseads/custom_banner_ads.hpp"

#include "kit/houseads/browser_link.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/downloaded_image.hpp"

namespace kb {

KB_COMPONENT(CustomBannerAds);

void CustomBannerAds::describe(TypeBuilder<CustomBannerAds>& t) {
  t.field("adEndpoint", &CustomBannerAds::adEndpoint)
      .field("adPlaceholder", &CustomBannerAds::adPlaceholder)
      .field("bannerInterval", &CustomBannerAds::bannerInterval)
      .field("allAds", &CustomBannerAds::allAds)
      .field("currentAdIndex", &CustomBannerAds::currentAdIndex)
      .method("DisplayBannerAds", &CustomBannerAds::DisplayBannerAds)
      .method("ClickAd", &CustomBannerAds::ClickAd);
}

void CustomBannerAds::start() {
  GameObject* older = engine().find(kInstanceName);
  // The lookup comes before this object takes the name; the comparison keeps it from destroying
  // itself if it already bears that name.
  if (older && older != &gameObject()) engine().destroy(older);
  gameObject().setName(kInstanceName);
  engine().dontDestroyOnLoad(&gameObject());
  if (adEndpoint.empty()) adEndpoint = engine().settings().get(kBannerBaseUrlKey);
  if (adEndpoint.empty()) {
    // Without the setting (an offline build, a test, a tool) banners are simply off.
    Log::trace(std::string("CustomBannerAds: no banner server address (setting \"") + kBannerBaseUrlKey +
               "\"); banners are off");
    return;
  }
  // address() joins its parts by plain concatenation, so the slash must be in place before the
  // first request.
  if (adEndpoint.back() != '/') adEndpoint.push_back('/');
  startRoutine(GetRequest(adEndpoint));
}

std::string CustomBannerAds::address(const std::string& part, const std::string& name) const {
  return adEndpoint + part + HttpClient::escape(name);
}

void CustomBannerAds::DisplayBannerAds() { startRoutine(GetTexture()); }

void CustomBannerAds::ClickAd() {
  // The index is a registered field and the list may not have arrived yet, so both bounds and the
  // name are checked before use.
  if (currentAdIndex < 0 || currentAdIndex >= static_cast<int>(allAds.size()) ||
      allAds[static_cast<std::size_t>(currentAdIndex)].empty()) {
    Log::warning("CustomBannerAds: no banner on show to open");
    return;
  }
  openWebLink(engine(), address("index.php?clickad=", allAds[static_cast<std::size_t>(currentAdIndex)]),
              "CustomBannerAds");
}

Routine CustomBannerAds::GetRequest(std::string endpoint) {
  HttpRequestPtr request = engine().http().get(endpoint + "index.php");
  co_await WaitForRequest{request.get()};
  if (request->result() != HttpResult::Success) co_return;
  allAds.clear();
  const std::string& list = request->text();
  std::size_t start = 0;
  // Keeps empty pieces: "a,b," gives "a", "b" and "", and an empty body gives one empty name,
  // which GetTexture turns away.
  for (;;) {
    const std::size_t comma = list.find(',', start);
    allAds.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  startRoutine(GetTexture());
}

Routine CustomBannerAds::GetTexture() {
  if (currentAdIndex < 0 || currentAdIndex >= static_cast<int>(allAds.size())) co_return;
  // Copied because the routine suspends below, and a new list may clear the vector in the
  // meantime.
  const std::string name = allAds[static_cast<std::size_t>(currentAdIndex)];
  Log::info("Downloading ad image of : " + name + " currentAdIndex: " + std::to_string(currentAdIndex) + "of" +
            std::to_string(allAds.size()));
  if (name.empty()) {
    Log::warning("CustomBannerAds: the banner list names no banner");
    co_return;
  }
  const ImageLimits limits;
  HttpRequestPtr request = engine().http().get(address("uploads/", name), 0, limits.maxBytes);
  co_await WaitForRequest{request.get()};
  auto picture = takeDownloadedImage(*request, limits, "CustomBannerAds", name);
  if (!picture) co_return;
  if (Image* image = adPlaceholder.get()) {
    showDownloadedImage(engine(), *image, kSprite, std::move(*picture));
    // The placeholder stays see-through until it has a banner, so an offline game shows no
    // empty strip over every scene.
    image->color.a = 1;
  }
  startRoutine(IncrementAdIndex());
}

Routine CustomBannerAds::IncrementAdIndex() {
  co_await WaitSeconds{bannerInterval};
  if (currentAdIndex < static_cast<int>(allAds.size()) - 2)
    ++currentAdIndex;
  else
    currentAdIndex = 0;
  startRoutine(GetTexture());
}

}  // namespace kb
