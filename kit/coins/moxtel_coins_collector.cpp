/*
 * Turns contact with a tagged coin into a wallet credit and remembers one-time coins by name. The
 * record is read once at start, extended in memory at each pickup and written back whole. The
 * delayed scan uses the same string to remove coins already taken.
 */
#include "kit/coins/moxtel_coins_collector.hpp"

#include "kit/coins/moxtel_coin_collectible.hpp"
#include "kit/coins/moxtel_coins.hpp"
#include "platform/colliders.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(MoxtelCoinsCollector);

void MoxtelCoinsCollector::describe(TypeBuilder<MoxtelCoinsCollector>&) {}

void MoxtelCoinsCollector::start() {
  // `ScanCoins` waits before it touches the record, so loading the record after launching it is
  // still in time.
  startRoutine(ScanCoins());
  CollectedCoinsString = engine().prefs().getString(kRecordKey, "");
}

// Compares entry by entry between commas. In ",Coin1-Forest" the leading comma yields an empty
// first entry; `start` then moves to 1 and the rest is compared as a whole.
bool MoxtelCoinsCollector::recordHolds(const std::string& record, const std::string& name) {
  std::size_t start = 0;
  while (start <= record.size()) {
    const std::size_t comma = record.find(',', start);
    const std::size_t end = comma == std::string::npos ? record.size() : comma;
    if (record.compare(start, end - start, name) == 0) return true;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return false;
}

Routine MoxtelCoinsCollector::ScanCoins() {
  // Coins add the scene name to their own name in `start`; scanning before that would compare
  // short names and match nothing recorded.
  co_await WaitSeconds{1.5};
  for (GameObject* coin : engine().findAllWithTag(kCoinTag))
    if (recordHolds(CollectedCoinsString, coin->name())) engine().destroy(coin);
}

void MoxtelCoinsCollector::onTriggerEnter(Collider& other) {
  GameObject& object = other.gameObject();
  if (object.tag() != kCoinTag) return;
  auto* coin = object.getComponent<MoxtelCoinCollectible>();
  if (!coin) {
    Log::warning("'" + object.name() + "' is tagged " + kCoinTag + " but has no MoxtelCoinCollectible");
    return;
  }
  if (coin->collected) return;
  coin->collected = true;
  if (MoxtelCoins::cc)
    MoxtelCoins::cc->AddCoin(coin->CoinAmount);
  else
    Log::error("MoxtelCoinsCollector: no coin wallet; " + std::to_string(coin->CoinAmount) + " coins lost");
  // Recurring coins stay out of the record, so later scans leave them in place.
  if (!coin->recurring) {
    CollectedCoinsString += "," + object.name();
    engine().prefs().setString(kRecordKey, CollectedCoinsString);
  }
  engine().destroy(&object);
}

}  // namespace kb
