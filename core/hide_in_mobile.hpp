#pragma once
#include "platform/component.hpp"

namespace kb {

/// On start, deactivates its object on a phone build; elsewhere (desktop, headless runs
/// unless the device is set to mobile) the object stays as the scene made it.
class HideInMobile : public Component {
 public:
  static void describe(TypeBuilder<HideInMobile>& t);

 protected:
  void start() override;
};

}  // namespace kb
