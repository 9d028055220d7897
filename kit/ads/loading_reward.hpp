#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// The overlay shown while a rewarded ad is fetched; something of the overlay calls Destroyme.
class LoadingReward : public Component {
 public:
  static void describe(TypeBuilder<LoadingReward>& t);
  void Destroyme();
};

}  // namespace kb
