#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// On start, unless ads are off, shows the second network's banner.
class ShowVideoAdsBanner : public Component {
 public:
  static void describe(TypeBuilder<ShowVideoAdsBanner>& t);

 protected:
  void start() override;
};

}  // namespace kb
