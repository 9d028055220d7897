#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// On start, destroys its own object when ads are off (a "remove ads" button, an ad frame).
class DestroyOnNoAds : public Component {
 public:
  static void describe(TypeBuilder<DestroyOnNoAds>& t);

 protected:
  void start() override;
};

}  // namespace kb
