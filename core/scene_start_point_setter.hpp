#pragma once
#include <string>

#include "platform/component.hpp"

namespace kb {

/// On start, stores `targetStartPoint` as the start point used on the next scene entry.
class SceneStartPointSetter : public Component {
 public:
  static void describe(TypeBuilder<SceneStartPointSetter>& t);
  std::string targetStartPoint = "StartPoint1";

 protected:
  void start() override;
};

}  // namespace kb
