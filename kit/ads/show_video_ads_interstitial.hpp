#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// Half a second after start, unless ads are off, shows the second network's interstitial.
class ShowVideoAdsInterstitial : public Component {
 public:
  static void describe(TypeBuilder<ShowVideoAdsInterstitial>& t);

 protected:
  void start() override;

 private:
  Routine ShowAfterDelay();
};

}  // namespace kb
