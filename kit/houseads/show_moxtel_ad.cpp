#include "kit/houseads/show_moxtel_ad.hpp"

#include "kit/houseads/moxtel_ads_manager.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(ShowMoxtelAd);

void ShowMoxtelAd::describe(TypeBuilder<ShowMoxtelAd>& t) { t.method("Showit", &ShowMoxtelAd::Showit); }

void ShowMoxtelAd::Showit() {
  if (MoxtelAdsManager::cam)
    MoxtelAdsManager::cam->LoadAd();
  else
    Log::error("ShowMoxtelAd: no house-ad manager has started");
}

}  // namespace kb
