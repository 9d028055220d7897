#pragma once
#include <string>

#include "platform/component.hpp"

namespace kb {

/// A button that loads a scene by name.
class BClicks : public Component {
 public:
  static void describe(TypeBuilder<BClicks>& t);
  void OpenScene(const std::string& name);
};

}  // namespace kb
