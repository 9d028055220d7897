#pragma once
#include "platform/component.hpp"

namespace kb {

/// Does nothing on a phone build. Elsewhere (desktop, headless runs unless the device is
/// set to mobile) it moves its object `kAwayDistance` units straight down on start, out
/// of view, without deactivating it, so the object's own components keep running.
class MoveAwayOnPC : public Component {
 public:
  static void describe(TypeBuilder<MoveAwayOnPC>& t);
  static constexpr float kAwayDistance = 1024;

 protected:
  void start() override;
};

}  // namespace kb
