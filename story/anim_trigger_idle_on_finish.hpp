#pragma once
#include "platform/component.hpp"

namespace kb {

/// Puts a walking character into its idle animation when it reaches the end marker of its
/// walk (tag "WalkWpFinish"): sets "IsIdle" of the Animator on its own object, for good.
class AnimTriggerIdleOnFinish : public Component {
 public:
  static void describe(TypeBuilder<AnimTriggerIdleOnFinish>& t);

 protected:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace kb
