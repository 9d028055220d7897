#include "nickname_resolver.hpp"

#include "storage_error.hpp"
#include "text_rules.hpp"

namespace kumbaring::services {

namespace {

// Far beyond any real crowd of equal names; stops a runaway loop if a lookup
// misbehaves.
constexpr unsigned kLastNumber = 1'000'000;

}  // namespace

std::string NicknameResolver::resolve(const std::string &wanted, const TakenLookup &taken) {
    unsigned next = 2;
    bool first = true;
    while (next <= kLastNumber) {
        std::vector<std::string> candidates;
        candidates.reserve(kBatchSize);
        if (first) {
            candidates.push_back(wanted);
        }
        while (candidates.size() < kBatchSize && next <= kLastNumber) {
            candidates.push_back(text::withNumberSuffix(wanted, next++));
        }
        first = false;
        const auto held = taken(candidates);
        for (const auto &candidate : candidates) {
            if (held.count(candidate) == 0) {
                return candidate;
            }
        }
    }
    throw StorageError("no free nickname for the requested name");
}

}  // namespace kumbaring::services
