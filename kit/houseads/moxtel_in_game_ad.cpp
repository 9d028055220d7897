/*
 * Registers the component and its two fields by name, without adding behaviour.
 */
#include "kit/houseads/moxtel_in_game_ad.hpp"

namespace kb {

KB_COMPONENT(MoxtelInGameAd);

void MoxtelInGameAd::describe(TypeBuilder<MoxtelInGameAd>& t) {
  t.field("adimage", &MoxtelInGameAd::adimage).field("adlink", &MoxtelInGameAd::adlink);
}

}  // namespace kb
