/*
 * Reports a click by form POST and hands the link to the browser step once the answer is in.
 * SetAdButton sets link and id as a pair, and a click copies both into the routine, so an ad
 * change during the request cannot pair one ad's id with another's link.
 */
#include "kit/houseads/moxtel_ad_click.hpp"

#include "kit/houseads/browser_link.hpp"
#include "kit/houseads/moxtel_ads_manager.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(MoxtelAdClick);

void MoxtelAdClick::describe(TypeBuilder<MoxtelAdClick>& t) {
  t.field("currentAdUrl", &MoxtelAdClick::currentAdUrl)
      .field("currentAdId", &MoxtelAdClick::currentAdId)
      .method("AdClick", &MoxtelAdClick::AdClick)
      .method("SetAdButton", &MoxtelAdClick::SetAdButton);
}

void MoxtelAdClick::AdClick() { startRoutine(DoAdClick(currentAdUrl, currentAdId)); }

void MoxtelAdClick::SetAdButton(const std::string& url, int id) {
  currentAdUrl = url;
  currentAdId = id;
}

// The parameters are taken by value so that the coroutine owns them; a reference could dangle once
// the routine is suspended at co_await.
Routine MoxtelAdClick::DoAdClick(std::string url, int id) {
  const std::string endpoint = engine().settings().get(MoxtelAdsManager::kHouseAdsUrlKey);
  if (endpoint.empty()) {
    Log::trace(std::string("DoAdClick: no house-ad address (setting \"") + MoxtelAdsManager::kHouseAdsUrlKey +
               "\"); the link is not opened");
    co_return;
  }
  HttpRequestPtr request = engine().http().postForm(endpoint, {{"idclicked", std::to_string(id)}});
  co_await WaitForRequest{request.get()};
  if (request->result() != HttpResult::Success) {
    Log::error(request->error());
    co_return;
  }
  Log::info(request->text());
  openWebLink(engine(), url, "DoAdClick");
}

}  // namespace kb
