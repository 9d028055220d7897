#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// The sound of a door that the scene opens or keeps shut by itself (a scene jumper, a
/// wall that an item takes away) rather than through the player's interaction: when the
/// player ("PlayerArmature") comes within `reach` metres of the object named `door`
/// (on the ground plane), `clip` plays once. It plays again only after the player has
/// stepped back beyond `reach` + kRearm. With `unlessActive`, nothing plays while the
/// object of that name is active (a locked door is silent once its open leaf shows).
/// A missing door or player is logged as a warning and the sound stays silent.
class DoorSound : public Component {
 public:
  static void describe(TypeBuilder<DoorSound>& t);

  std::string door;
  std::string clip = "sounds/door-open.ogg";
  float reach = 1.5f;
  std::string unlessActive;
  /// How many times the sound has played (dump).
  int played = 0;

  static constexpr float kRearm = 0.5f;

 protected:
  void start() override;
  void update() override;

 private:
  ObjectRef door_;
  ObjectRef player_;
  bool near_ = false;
};

}  // namespace kb
