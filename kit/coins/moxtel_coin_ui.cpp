/*
 * Keeps a label in step with the wallet by polling it each frame, and serves the shop and scene
 * buttons. The formatted text is cached, so grouping digits is repeated only when needed.
 */
#include "kit/coins/moxtel_coin_ui.hpp"

#include "kit/coins/coin_format.hpp"
#include "kit/coins/moxtel_coins.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(MoxtelCoinUI);

void MoxtelCoinUI::describe(TypeBuilder<MoxtelCoinUI>& t) {
  t.field("coindisplay", &MoxtelCoinUI::coindisplay)
      .field("coinshop", &MoxtelCoinUI::coinshop)
      .method("ShowCoinShop", &MoxtelCoinUI::ShowCoinShop)
      .method("OpenScene", &MoxtelCoinUI::OpenScene);
}

void MoxtelCoinUI::start() { showBalance(); }

void MoxtelCoinUI::update() { showBalance(); }

void MoxtelCoinUI::showBalance() {
  Text* label = coindisplay.get();
  if (!label) return;
  const int balance = MoxtelCoins::cc ? MoxtelCoins::cc->currentcoin : 0;
  // The cached balance begins at 0, so a first balance of 0 would look unchanged; the empty text
  // forces that first formatting.
  if (balance != shownBalance_ || shownText_.empty()) {
    shownBalance_ = balance;
    shownText_ = groupedNumber(balance);
  }
  // The comparison is with the label itself, so a text set from elsewhere is replaced on the next
  // frame, while an unchanged label is not assigned again.
  if (label->text != shownText_) label->text = shownText_;
}

void MoxtelCoinUI::ShowCoinShop() {
  if (coinshop.empty()) {
    Log::error("MoxtelCoinUI on '" + gameObject().name() + "' has no coin shop template");
    return;
  }
  engine().instantiate(coinshop.name);
}

void MoxtelCoinUI::OpenScene(const std::string& sname) { engine().loadScene(sname); }

}  // namespace kb
