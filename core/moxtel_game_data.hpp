#pragma once
#include <cstddef>
#include <string>

#include "platform/json.hpp"

namespace kb {

/// Longest nickname the leaderboard service keeps, in UTF-16 code units.
inline constexpr std::size_t kMaxNicknameUnits = 17;

/// The player profile record sent to the online services. Plain data: its JSON text has
/// exactly the members poin, nickname, playerid, in that order, without white space.
struct MoxtelGameData {
  int poin = 0;
  std::string nickname;
  std::string playerid;
};

void writeRecord(Json& out, const MoxtelGameData& data);
bool readRecord(const Json& in, MoxtelGameData& data);

}  // namespace kb
