#pragma once
#include <string>

#include "platform/component.hpp"

namespace kb {

/// On start, loads `sceneName` after `timer` seconds (cut scenes, interludes).
class ChangeSceneAfterSeconds : public Component {
 public:
  static void describe(TypeBuilder<ChangeSceneAfterSeconds>& t);
  std::string sceneName = "Scene";
  float timer = 5;

 protected:
  void start() override;

 private:
  Routine ChangeScene();
};

}  // namespace kb
