/*
 * Starts the feed request on the manager rather than on this component, so the routine belongs to
 * an object that survives scene changes.
 */
#include "kit/houseads/re_init_cam.hpp"

#include "kit/houseads/moxtel_ads_manager.hpp"

namespace kb {

KB_COMPONENT(ReInitCam);

void ReInitCam::describe(TypeBuilder<ReInitCam>&) {}

void ReInitCam::start() {
  if (MoxtelAdsManager* manager = MoxtelAdsManager::cam) manager->startRoutine(manager->GetMoxtelAdsData(manager->adsTag));
}

}  // namespace kb
