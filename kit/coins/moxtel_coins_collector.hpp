#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// On the player: collects the coins it touches and removes, 1.5 s after its scene starts,
/// the one-time coins collected in earlier runs.
///
/// The record of collected one-time coins is the plain preference text under "MoxtelCoins":
/// "," followed by a coin's full name ("Coin1-Forest") for every coin collected. A coin
/// counts as collected when its full name is one whole entry of the record, so "Coin1-Forest"
/// is not taken for collected because "Coin1-Forest2" is.
class MoxtelCoinsCollector : public Component {
 public:
  static void describe(TypeBuilder<MoxtelCoinsCollector>& t);

  static constexpr const char* kRecordKey = "MoxtelCoins";
  static constexpr const char* kCoinTag = "MoxtelCoin";

  /// Waits 1.5 s, then destroys every coin whose full name the record holds.
  Routine ScanCoins();

  /// True when `record` holds `name` as one whole entry.
  static bool recordHolds(const std::string& record, const std::string& name);
  const std::string& collectedCoins() const { return CollectedCoinsString; }

 protected:
  void start() override;
  void onTriggerEnter(Collider& other) override;

 private:
  std::string CollectedCoinsString;
};

}  // namespace kb
