#pragma once
#include <string>

#include "platform/component.hpp"

namespace kb {

/// On start, stores `actionToSet` as the current story action.
class SceneActionSetter : public Component {
 public:
  static void describe(TypeBuilder<SceneActionSetter>& t);
  std::string actionToSet;

 protected:
  void start() override;
};

}  // namespace kb
