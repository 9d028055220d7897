#pragma once
#include "platform/type_registry.hpp"

namespace kb {

/// A reward for scene-bound events: `DoGetCoin` credits the amount its binding passes.
class GotCoin : public Component {
 public:
  static void describe(TypeBuilder<GotCoin>& t);
  void DoGetCoin(int coinAmount);
};

}  // namespace kb
