#pragma once
#include "platform/component.hpp"

namespace kb {

/// On start, activates its object on a phone build and deactivates it elsewhere (desktop,
/// headless runs unless the device is set to mobile). Phone-only controls carry it.
class HideInPC : public Component {
 public:
  static void describe(TypeBuilder<HideInPC>& t);

 protected:
  void start() override;
};

}  // namespace kb
