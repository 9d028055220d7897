#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// Marks a scene whose designer wants no second-network banner; it does nothing by itself.
class HideVideoAdsBanner : public Component {
 public:
  static void describe(TypeBuilder<HideVideoAdsBanner>& t);
};

}  // namespace kb
