#pragma once

#include <cstddef>
#include <string_view>

#include "reply.hpp"
#include "storage.hpp"

namespace kb::services {

class FormBody;

/// The anonymous leaderboard: turns one form body into an operation on the
/// storage (register, score update or player list, told apart by which fields
/// are present) and answers in the game's text format. Nothing is stored for
/// a request it refuses.
class LeaderboardService {
 public:
  /// Largest request body accepted, in bytes.
  static constexpr std::size_t kMaxBodyBytes = 4096;
  /// Players listed before the requesting player's own row.
  static constexpr int kListLength = 100;

  /// Serves requests from `storage`, which must outlive this service.
  explicit LeaderboardService(Storage& storage) : storage_(storage) {}

  /// Handles one POST body.
  Reply handle(std::string_view body);

 private:
  Reply registerPlayer(const FormBody& form);
  Reply updateScore(const FormBody& form);
  Reply loadPlayers(const FormBody& form);

  Storage& storage_;
};

}  // namespace kb::services
