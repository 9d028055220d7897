#pragma once
#include <cstddef>
#include <cstdint>

namespace kb::bench {

/// Counts heap allocations made by this program (global operator new is replaced in
/// alloc_counter.cpp). Read before and after the code under test.
struct AllocStats {
  std::uint64_t count;
  std::uint64_t bytes;
};
AllocStats allocStats();

}  // namespace kb::bench
