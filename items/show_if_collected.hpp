#pragma once
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// Shows or hides `collectedObjects` by one item, named by this object's name with every
/// "-Collected" removed (an object "Silver Key-Collected" watches "Silver Key"). Runs on
/// start and again when the interaction asks after a pickup.
class ShowIfCollected : public Component {
 public:
  static void describe(TypeBuilder<ShowIfCollected>& t);
  std::vector<ObjectRef> collectedObjects;
  void ReloadCollectedObject();

  /// The item watched by an object of this name.
  static std::string itemName(std::string objectName);
  static constexpr std::string_view kSuffix = "-Collected";

 protected:
  void start() override;
};

}  // namespace kb
