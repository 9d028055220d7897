/*
 * Finds a free nickname by asking, in growing batches, which candidates are held.
 */
#include "nickname_resolver.hpp"

#include <algorithm>

#include "storage_error.hpp"
#include "text_rules.hpp"

namespace kb::services {

namespace {

// Far beyond any real crowd of equal names; stops a runaway loop if a lookup
// misbehaves.
constexpr unsigned kLastNumber = 1'000'000;

}  // namespace

std::string NicknameResolver::resolve(const std::string& wanted, const TakenLookup& taken) {
  unsigned next = 2;
  bool first = true;
  std::size_t batch = kFirstBatch;
  while (next <= kLastNumber) {
    std::vector<std::string> candidates;
    candidates.reserve(batch);
    // The first batch is the plain name plus numbers 2 to 32, 32 candidates in all; the second
    // holds 64, numbers 33 to 96.
    if (first) {
      candidates.push_back(wanted);
    }
    while (candidates.size() < batch && next <= kLastNumber) {
      candidates.push_back(text::withNumberSuffix(wanted, next++));
    }
    first = false;
    batch = std::min(batch * 2, kMaxBatch);
    const auto held = taken(candidates);
    // Scans the ordered candidates, not the unordered set, so the lowest free number wins.
    for (const auto& candidate : candidates) {
      if (held.count(candidate) == 0) {
        return candidate;
      }
    }
  }
  throw StorageError("no free nickname for the requested name");
}

}  // namespace kb::services
