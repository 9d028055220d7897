#pragma once
#include <string>

#include "platform/component.hpp"

namespace kb {

/// Jumps to another scene when a trigger contact begins with an object tagged
/// `triggerTag`: the other object's name is the scene, stored as the current scene first.
class SceneJumperDetector : public Component {
 public:
  static void describe(TypeBuilder<SceneJumperDetector>& t);
  std::string triggerTag = "SceneJumper";

 protected:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace kb
