#pragma once
#include <string>

#include "platform/component.hpp"

namespace kb {

/// On start, lowers its object by `hideDistance`, then raises it back only when
/// `collectionToCheck` is collected and `hideIfCollected` is false. The object is moved,
/// never deactivated, so its own components keep running.
class ToggleByInventory : public Component {
 public:
  static void describe(TypeBuilder<ToggleByInventory>& t);
  std::string collectionToCheck = "Something";
  bool hideIfCollected = true;
  float hideDistance = 1024;

 protected:
  void start() override;
};

}  // namespace kb
