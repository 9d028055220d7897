#pragma once
#include "platform/type_registry.hpp"

namespace kb {

/// A reward that credits `CoinToGet` coins when it starts: creating a copy of a template
/// that carries it credits the amount once.
class GotMoxtelCoin : public Component {
 public:
  static void describe(TypeBuilder<GotMoxtelCoin>& t);

  int CoinToGet = 150;

  void Gotit();

 protected:
  void start() override { Gotit(); }
};

}  // namespace kb
