#pragma once
#include <string>

#include "platform/component.hpp"

namespace kb {

/// On start, destroys its object when `requiredObject` has not been collected.
class DestroyIfDontHave : public Component {
 public:
  static void describe(TypeBuilder<DestroyIfDontHave>& t);
  std::string requiredObject;

 protected:
  void start() override;
};

}  // namespace kb
