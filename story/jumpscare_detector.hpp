#pragma once
#include <string>

#include "platform/component.hpp"

namespace kb {

/// Loads the jumpscare scene when its object touches an object tagged `triggerTag`, while
/// armed. The car's detector is armed by boarding and disarmed by leaving (PlayerCarRig).
class JumpscareDetector : public Component {
 public:
  static void describe(TypeBuilder<JumpscareDetector>& t);
  std::string triggerTag = "Enemy2";
  std::string targetScene = "Jumpscare";
  bool detectionActive = true;

 protected:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace kb
