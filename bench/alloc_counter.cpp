/*
 * Replaces the global allocation operators with malloc and free, and tallies calls and requested
 * bytes in two atomics that allocStats() reads as running totals; deletes subtract nothing.
 */
#include "bench/alloc_counter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> gCount{0};
std::atomic<std::uint64_t> gBytes{0};
}  // namespace

namespace kb::bench {
AllocStats allocStats() { return {gCount.load(), gBytes.load()}; }
}  // namespace kb::bench

void* operator new(std::size_t size) {
  gCount.fetch_add(1, std::memory_order_relaxed);
  gBytes.fetch_add(size, std::memory_order_relaxed);
  // A zero-byte request asks malloc for 1 byte, so null can only mean failure.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
