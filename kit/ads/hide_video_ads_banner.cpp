/*
 * Registers a marker component that binds no fields or methods and has no behaviour.
 */
#include "kit/ads/hide_video_ads_banner.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(HideVideoAdsBanner);

void HideVideoAdsBanner::describe(TypeBuilder<HideVideoAdsBanner>& /*t*/) {}

}  // namespace kb
