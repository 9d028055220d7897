/*
 * Registers an overlay component whose one bound operation, Destroyme, destroys the whole object
 * that carries it.
 */
#include "kit/ads/loading_reward.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(LoadingReward);

void LoadingReward::describe(TypeBuilder<LoadingReward>& t) { t.method("Destroyme", &LoadingReward::Destroyme); }

void LoadingReward::Destroyme() { engine().destroy(&gameObject()); }

}  // namespace kb
