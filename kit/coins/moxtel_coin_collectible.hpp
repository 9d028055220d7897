#pragma once
#include "platform/type_registry.hpp"

namespace kb {

/// A coin placed in a level (tag "MoxtelCoin", with a trigger collider). On start its
/// object's name is extended by "-" and the scene's name, so that one-time coins are told
/// apart across scenes in the collected-coins record.
class MoxtelCoinCollectible : public Component {
 public:
  static void describe(TypeBuilder<MoxtelCoinCollectible>& t);

  int CoinAmount = 25;
  /// A recurring coin comes back in every run; a one-time coin stays collected.
  bool recurring = false;

  /// Set once the coin has been credited, so a second contact in the same frame (before
  /// the coin is gone) does not credit it again.
  bool collected = false;

 protected:
  void start() override;
};

}  // namespace kb
