/*
 * Fills the label of a credit pop-up once at start, then removes the whole object after a short
 * wait.
 */
#include "kit/coins/got_coin_display.hpp"

#include "kit/coins/coin_format.hpp"
#include "kit/coins/moxtel_coins.hpp"
#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(GotCoinDisplay);

void GotCoinDisplay::describe(TypeBuilder<GotCoinDisplay>& t) { t.field("cointext", &GotCoinDisplay::cointext); }

void GotCoinDisplay::start() {
  // `AddCoin` sets `currentearnedcoin` before it creates the pop-up, so the amount is ready here.
  if (Text* label = cointext.get()) label->text = groupedNumber(MoxtelCoins::cc ? MoxtelCoins::cc->currentearnedcoin : 0);
  startRoutine(DestroyCD(1.5f));
}

Routine GotCoinDisplay::DestroyCD(float waittime) {
  co_await WaitSeconds{waittime};
  engine().destroy(&gameObject());
}

}  // namespace kb
