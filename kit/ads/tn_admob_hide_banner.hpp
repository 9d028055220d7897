#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// On start, asks the facade to hide the banner, whether ads are off or not.
class TNAdmobHideBanner : public Component {
 public:
  static void describe(TypeBuilder<TNAdmobHideBanner>& t);

 protected:
  void start() override;
};

}  // namespace kb
