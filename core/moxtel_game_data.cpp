/*
 * Converts the profile to and from JSON; reading stops at the first member that fails, so earlier
 * ones may already be set.
 */
#include "core/moxtel_game_data.hpp"

namespace kb {

void writeRecord(Json& out, const MoxtelGameData& data) {
  out["poin"] = data.poin;
  out["nickname"] = data.nickname;
  out["playerid"] = data.playerid;
}

bool readRecord(const Json& in, MoxtelGameData& data) {
  return readMember(in, "poin", data.poin) && readMember(in, "nickname", data.nickname) &&
         readMember(in, "playerid", data.playerid);
}

}  // namespace kb
