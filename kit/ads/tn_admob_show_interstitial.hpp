#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// On start, unless ads are off or the game state still names "IntroScene", asks the
/// facade for an interstitial and (outside the editor) runs the connectivity check.
class TNAdmobShowInterstitial : public Component {
 public:
  static void describe(TypeBuilder<TNAdmobShowInterstitial>& t);

 protected:
  void start() override;
};

}  // namespace kb
