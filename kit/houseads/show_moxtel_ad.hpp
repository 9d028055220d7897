#pragma once
#include "platform/type_registry.hpp"

namespace kb {

/// Asks the house-ad manager for the next house ad when it starts; `Showit` does the same
/// from a button.
class ShowMoxtelAd : public Component {
 public:
  static void describe(TypeBuilder<ShowMoxtelAd>& t);
  void Showit();

 protected:
  void start() override { Showit(); }
};

}  // namespace kb
