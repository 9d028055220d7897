#include "kit/online/ldb_player_info.hpp"

#include "kit/online/leaderboard_protocol.hpp"
#include "platform/engine.hpp"
#include "platform/resources.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(LdbPlayerInfo);

void LdbPlayerInfo::describe(TypeBuilder<LdbPlayerInfo>& t) {
  t.field("flagid", &LdbPlayerInfo::flagid)
      .field("flag", &LdbPlayerInfo::flag)
      .field("nickname", &LdbPlayerInfo::nickname)
      .field("score", &LdbPlayerInfo::score)
      .field("green", &LdbPlayerInfo::green)
      .field("rank", &LdbPlayerInfo::rank);
}

void LdbPlayerInfo::start() { startRoutine(UpdateFlagImage()); }

Routine LdbPlayerInfo::UpdateFlagImage() {
  co_await WaitSeconds{0.5};
  // flagid may be set by anyone (scene data, scripts), so it is checked here as well as
  // when the list is read.
  const std::string fallback = std::string("flags/") + leaderboard::kDefaultFlagId;
  std::string sprite = leaderboard::safeFlagId(flagid) ? "flags/" + flagid : fallback;
  const Resources& resources = engine().resources();
  if (sprite != fallback && !resources.asset(sprite, ".png") && !resources.asset(sprite, ".jpg")) sprite = fallback;
  if (Image* image = flag.get()) image->sprite = sprite;
}

}  // namespace kb
