/*
 * Builds the address and form fields of leaderboard requests, judges their outcome and turns
 * answers into checked values. The functions keep no state between calls; they work from the
 * settings, profile, request or text they are given. Problems are returned as text, so the caller
 * decides what to do with a refused nickname, and one bad row in a player list does not cost the
 * others.
 */
#include "kit/online/leaderboard_protocol.hpp"

#include "platform/json.hpp"
#include "platform/log.hpp"
#include "platform/settings.hpp"
#include "platform/utf8.hpp"

namespace kb::leaderboard {

namespace {

// The pieces are views into `text` and must not outlive it. Empty pieces are kept: "a,,b" gives
// "a", "" and "b", and empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = text.find(separator, begin);
    if (end == std::string_view::npos) {
      pieces.push_back(text.substr(begin));
      return pieces;
    }
    pieces.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
}

}  // namespace

std::optional<std::string> serviceUrl(const Settings& settings, std::string_view caller) {
  std::string base = settings.get(kLeaderboardBaseUrlKey);
  if (base.empty()) {
    Log::error(std::string(caller) + ": the leaderboard address is not set (setting \"" + kLeaderboardBaseUrlKey +
               "\"); request not sent");
    return std::nullopt;
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  // The setting gives the same address with or without trailing slashes.
  return base + kLeaderboardPath;
}

// The requested nickname is passed apart from the profile, which goes into "gamedata" as it
// stands.
FormFields registerWithScore(const MoxtelGameData& profile, const std::string& newNickname,
                             const std::string& gameName) {
  return {{"playerid", profile.playerid},
          {"initialscore", std::to_string(profile.poin)},
          {"newnickname", newNickname},
          {"gamename", gameName},
          {"gamedata", recordToText(profile)}};
}

// Here the nickname sent is the profile's own, and no score field goes with it.
FormFields registerNickname(const MoxtelGameData& profile, const std::string& gameName) {
  return {{"playerid", profile.playerid},
          {"newnickname", profile.nickname},
          {"gamename", gameName},
          {"gamedata", recordToText(profile)}};
}

FormFields scoreUpdate(const MoxtelGameData& profile, const std::string& gameName) {
  return {{"playerupdate", profile.playerid},
          {"score", std::to_string(profile.poin)},
          {"gamename", gameName},
          {"gamedata", recordToText(profile)}};
}

// The game name travels as the value of "loadplayers" instead of in a "gamename" field.
FormFields loadPlayers(const MoxtelGameData& profile, const std::string& gameName) {
  return {{"playerid", profile.playerid}, {"loadplayers", gameName}};
}

// A request still in progress counts as not failed, so false means success only once the request
// has finished.
bool failed(const HttpRequest& request) {
  switch (request.result()) {
    case HttpResult::ConnectionError:
    case HttpResult::ProtocolError:
    case HttpResult::DataProcessingError: return true;
    case HttpResult::Success:
    case HttpResult::InProgress: return false;
  }
  return false;
}

bool logFailure(const HttpRequest& request, std::string_view routine) {
  if (!failed(request)) return false;
  Log::error(std::string(routine) + " Error : " + outsideText(request.error()));
  return true;
}

bool safeFlagId(std::string_view id) {
  if (id.empty() || id.size() > kMaxFlagIdLength) return false;
  for (char c : id) {
    // Explicit ranges avoid isalnum, which depends on the locale and is undefined for negative
    // char values. Dots and slashes fail the test, so an accepted id cannot lead out of a folder.
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) return false;
  }
  return true;
}

// Returns the reason for refusing the name, or an empty string when it is acceptable. Validity is
// tested before the text is decoded into code points.
std::string nicknameProblem(std::string_view answer) {
  if (answer.empty()) return "it is empty";
  if (!utf8::valid(answer)) return "it is not valid UTF-8";
  for (const char32_t cp : utf8::codePoints(answer))
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return "it holds a control character";
  // Counted in UTF-16 units, so a character above U+FFFF, such as U+1F600, counts as two.
  if (utf8::utf16Length(answer) > kMaxNicknameUnits)
    return "it is longer than " + std::to_string(kMaxNicknameUnits) + " characters";
  return {};
}

PlayerList parsePlayers(std::string_view body) {
  PlayerList list;
  std::size_t index = 0;
  for (std::string_view piece : split(body, '@')) {
    // "a,b,c,d@@e,f,g,h@" gives two rows: the doubled and the trailing "@" leave empty pieces,
    // which are neither counted nor reported.
    if (piece.empty()) continue;
    // Tested before a row is added, so a list of exactly kMaxRows rows raises no problem; only a
    // further non-empty piece does.
    if (list.rows.size() == kMaxRows) {
      list.problems.push_back("more than " + std::to_string(kMaxRows) + " rows; the rest are not shown");
      break;
    }
    // Skipped rows are counted too, so the numbers in the problems follow the body and may differ
    // from positions in list.rows.
    ++index;
    std::vector<std::string_view> fields = split(piece, ',');
    // Fields after the fourth are ignored.
    if (fields.size() < 4) {
      list.problems.push_back("row " + std::to_string(index) + " has " + std::to_string(fields.size()) +
                              " field(s) instead of 4; skipped");
      continue;
    }
    PlayerRow row{std::string(fields[0]), std::string(fields[1]), std::string(fields[2]), std::string(fields[3])};
    // A missing flag id takes the default silently, while a malformed one is also reported; the
    // row is kept in both cases.
    if (row.flagId.empty()) {
      row.flagId = kDefaultFlagId;
    } else if (!safeFlagId(row.flagId)) {
      list.problems.push_back("row " + std::to_string(index) + " has a flag id that is not 1 to " +
                              std::to_string(kMaxFlagIdLength) + " letters and digits; showing \"" +
                              kDefaultFlagId + "\"");
      row.flagId = kDefaultFlagId;
    }
    list.rows.push_back(std::move(row));
  }
  return list;
}

}  // namespace kb::leaderboard
