#pragma once
#include "platform/type_registry.hpp"

namespace kb {

/// Refreshes the house-ad feed when its scene starts: the manager asks for its own tag again.
class ReInitCam : public Component {
 public:
  static void describe(TypeBuilder<ReInitCam>& t);

 protected:
  void start() override;
};

}  // namespace kb
