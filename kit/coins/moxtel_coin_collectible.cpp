/*
 * Registers a level coin's settings and renames its object at start, giving the full name that the
 * collector compares with its record.
 */
#include "kit/coins/moxtel_coin_collectible.hpp"

#include "platform/engine.hpp"

namespace kb {

KB_COMPONENT(MoxtelCoinCollectible);

void MoxtelCoinCollectible::describe(TypeBuilder<MoxtelCoinCollectible>& t) {
  t.field("CoinAmount", &MoxtelCoinCollectible::CoinAmount).field("recurring", &MoxtelCoinCollectible::recurring);
}

void MoxtelCoinCollectible::start() {
  gameObject().setName(gameObject().name() + "-" + engine().activeSceneName());
}

}  // namespace kb
