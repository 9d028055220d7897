#pragma once
#include <string>

#include "platform/component.hpp"

namespace kb {

/// Grants an item once: on start, collects `Collectible` when it is not empty and not yet
/// collected.
class CollectionSetter : public Component {
 public:
  static void describe(TypeBuilder<CollectionSetter>& t);
  std::string Collectible;

 protected:
  void start() override;
};

}  // namespace kb
