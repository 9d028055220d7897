#pragma once

#include <cstddef>
#include <functional>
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

  /// What start() did with a body.
  enum class Started {
    /// `answer` holds the answer (a refusal).
    Answered,
    /// A score update is queued; `done` gets its answer, from the storage's thread.
    Queued,
    /// Nothing yet: the request waits on the storage, so handle() must serve it.
    Blocking,
  };

  /// Serves what needs no waiting: refusals at once, score updates through a
  /// storage that writes in the background. Never blocks.
  Started start(std::string_view body, Reply& answer, std::function<void(Reply)> done);

 private:
  Reply registerPlayer(const FormBody& form);
  Reply updateScore(const FormBody& form);
  Reply loadPlayers(const FormBody& form);

  Storage& storage_;
};

}  // namespace kb::services
