#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/component_ref.hpp"
#include "platform/object_ref.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace kb {

/// One row of the leaderboard list. Half a second after it starts it shows the flag
/// image "flags/<flagid>"; an id that could leave the flags folder, or one without an
/// image, shows the "id" flag instead.
class LdbPlayerInfo : public Component {
 public:
  static void describe(TypeBuilder<LdbPlayerInfo>& t);

  std::string flagid;
  ComponentRef<Image> flag;
  ComponentRef<Text> nickname;
  ComponentRef<Text> score;
  /// The highlight activated on the player's own row.
  ObjectRef green;
  /// The row's place in the list, from 1 (optional).
  ComponentRef<Text> rank;

  Routine UpdateFlagImage();

 protected:
  void start() override;
};

}  // namespace kb
