#include "kit/houseads/show_moxtel_ad.hpp"

#include "kit/houseads/moxtel_ads_manager.hpp"

namespace kb {

KB_COMPONENT(ShowMoxtelAd);

void ShowMoxtelAd::describe(TypeBuilder<ShowMoxtelAd>& t) { t.method("Showit", &ShowMoxtelAd::Showit); }

// A scene opened without the boot scene (a test, a tool) has no manager: no house ad.
void ShowMoxtelAd::Showit() {
  if (MoxtelAdsManager::cam) MoxtelAdsManager::cam->LoadAd();
}

}  // namespace kb
