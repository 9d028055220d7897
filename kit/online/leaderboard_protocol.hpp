#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/moxtel_game_data.hpp"
#include "platform/http/http_client.hpp"

namespace kb {

class Settings;

/// The requests and answers of the anonymous leaderboard service, shared by the client,
/// the panel and the nickname entry. Every request is a URL-encoded form POST to
/// kLeaderboardPath under the base address in the setting kLeaderboardBaseUrlKey; the
/// fields a request carries say which operation it is.
namespace leaderboard {

inline constexpr const char* kLeaderboardPath = "/anonleader/v2.php";
/// Settings key of the leaderboard service's base address ("http://host:port").
inline constexpr const char* kLeaderboardBaseUrlKey = "leaderboardBaseUrl";
/// Flag shown for an empty or unusable flag id.
inline constexpr const char* kDefaultFlagId = "id";
/// Longest flag id taken from the service.
inline constexpr std::size_t kMaxFlagIdLength = 8;

/// Most rows the service sends in a player list (the top 100 and the player's own).
inline constexpr std::size_t kMaxRows = 101;
/// Longest nickname the service keeps, in UTF-16 code units.
inline constexpr std::size_t kMaxNicknameUnits = kb::kMaxNicknameUnits;
/// Bounds on the answers: a player list of kMaxRows rows fits in well under the first; a
/// nickname or a score update is one short line.
inline constexpr std::size_t kMaxListAnswerBytes = 32 * 1024;
inline constexpr std::size_t kMaxShortAnswerBytes = 4 * 1024;

/// Why an answer to a nickname registration is not a plausible nickname (not valid UTF-8,
/// a control character, empty, longer than kMaxNicknameUnits), or empty when it is one.
std::string nicknameProblem(std::string_view answer);

/// The service's address (base address + path), or nothing when the setting is missing
/// (logged as an error naming `caller` and the key).
std::optional<std::string> serviceUrl(const Settings& settings, std::string_view caller);

/// Register with score: playerid, initialscore, newnickname, gamename, gamedata.
FormFields registerWithScore(const MoxtelGameData& profile, const std::string& newNickname,
                             const std::string& gameName);
/// Register nickname (the profile's current nickname): playerid, newnickname, gamename, gamedata.
FormFields registerNickname(const MoxtelGameData& profile, const std::string& gameName);
/// Score update: playerupdate, score, gamename, gamedata.
FormFields scoreUpdate(const MoxtelGameData& profile, const std::string& gameName);
/// Load players: playerid, loadplayers.
FormFields loadPlayers(const MoxtelGameData& profile, const std::string& gameName);

/// True for a request that ended without a usable answer: no connection, an HTTP error
/// status, or a body that could not be read. Anything else counts as success.
bool failed(const HttpRequest& request);
/// When `request` failed, logs "<routine> Error : <the client's error text>" and returns true.
bool logFailure(const HttpRequest& request, std::string_view routine);

/// One listed player, fields as sent except the flag id (see parsePlayers).
struct PlayerRow {
  std::string flagId;
  std::string nickname;
  std::string score;
  std::string playerId;
};

/// A parsed player list: the rows in the order sent, and a note for every piece that was
/// skipped or mended (for the log).
struct PlayerList {
  std::vector<PlayerRow> rows;
  std::vector<std::string> problems;
};

/// True for a flag id that may name a resource: 1 to kMaxFlagIdLength ASCII letters and
/// digits. The id becomes part of the path "flags/<id>", so nothing else is accepted.
bool safeFlagId(std::string_view id);

/// Splits a Load players answer: rows separated by "@", fields by ","; empty rows are
/// skipped, as are rows with fewer than four fields and rows after the first kMaxRows. An empty flag id reads as "id", and so
/// does one that is not a safe flag id (a server never chooses another path).
PlayerList parsePlayers(std::string_view body);

}  // namespace leaderboard
}  // namespace kb
