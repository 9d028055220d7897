/*
 * Passes a scene event's amount to the wallet, which does the queuing, clamping and saving;
 * without a wallet the loss is logged.
 */
#include "kit/coins/got_coin.hpp"

#include "kit/coins/moxtel_coins.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(GotCoin);

void GotCoin::describe(TypeBuilder<GotCoin>& t) { t.method("DoGetCoin", &GotCoin::DoGetCoin); }

void GotCoin::DoGetCoin(int coinAmount) {
  if (MoxtelCoins::cc)
    MoxtelCoins::cc->AddCoin(coinAmount);
  else
    Log::error("GotCoin: no coin wallet; " + std::to_string(coinAmount) + " coins not credited");
}

}  // namespace kb
