#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// Keeps its object turned towards a named scene object (by default the player's feet),
/// after each frame's updates, so it uses the target's position of that frame. It turns
/// about every axis: it also tilts up and down.
class FaceTowards : public Component {
 public:
  static void describe(TypeBuilder<FaceTowards>& t);
  std::string lookTargetName = "PlayerFoot";
  /// Found by name on start.
  ObjectRef lookTarget;

 protected:
  void start() override;
  void lateUpdate() override;
};

}  // namespace kb
