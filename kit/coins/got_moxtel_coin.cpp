/*
 * Credits a fixed amount to the wallet at start; `Gotit` is also registered as a callable method,
 * and each further call credits again.
 */
#include "kit/coins/got_moxtel_coin.hpp"

#include "kit/coins/moxtel_coins.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(GotMoxtelCoin);

void GotMoxtelCoin::describe(TypeBuilder<GotMoxtelCoin>& t) {
  t.field("CoinToGet", &GotMoxtelCoin::CoinToGet).method("Gotit", &GotMoxtelCoin::Gotit);
}

void GotMoxtelCoin::Gotit() {
  if (MoxtelCoins::cc)
    MoxtelCoins::cc->AddCoin(CoinToGet);
  else
    Log::error("GotMoxtelCoin: no coin wallet; " + std::to_string(CoinToGet) + " coins not credited");
}

}  // namespace kb
