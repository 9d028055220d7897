#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace kb::services {

/// Picks the nickname a registering player keeps: the one asked for when no
/// other player of the game holds it, else the asked-for text followed by the
/// lowest number from 2 up that is free ("Budi" -> "Budi2" -> "Budi3"), the
/// text cut short when needed so the result still fits the nickname length.
class NicknameResolver {
 public:
  /// Given candidate nicknames, returns those held by other players.
  using TakenLookup =
      std::function<std::unordered_set<std::string>(const std::vector<std::string>&)>;

  /// Candidates in the first lookup; each further lookup doubles it up to
  /// kMaxBatch, so a name shared by n players costs O(log n) lookups.
  static constexpr std::size_t kFirstBatch = 32;
  /// Most candidates in one lookup (well under both databases' limits on
  /// statement parameters).
  static constexpr std::size_t kMaxBatch = 1024;

  /// Returns the nickname to keep for `wanted`; `taken` is asked in batches.
  /// Throws StorageError if no candidate is free (not reachable in practice).
  static std::string resolve(const std::string& wanted, const TakenLookup& taken);
};

}  // namespace kb::services
