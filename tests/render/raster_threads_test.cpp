/*
 * Checks, from plain lists of numbers and without starting threads, which core each raster worker
 * is given.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/raster_threads.hpp"

namespace kb {
namespace {

TEST(RasterThreads, EachWorkerGetsACoreOfItsOwnOrNoneIsPinned) {
  struct Case {
    const char* name;
    // Expected cores follow the order of workers, and a worker's number is its index into allowed:
    // {1, 0} with {2, 3} gives {3, 2}. An empty list means that nothing is pinned.
    std::vector<int> workers, allowed, expected;
  };
  const std::vector<Case> cases = {
      {"two workers on two pinned cores", {0, 1}, {2, 3}, {2, 3}},
      {"found out of order", {1, 0}, {2, 3}, {3, 2}},
      {"fewer workers than cores", {0, 1}, {0, 1, 2, 3}, {0, 1}},
      {"one worker has nothing to share", {0}, {2, 3}, {}},
      {"more workers than cores must share anyway", {0, 1, 2}, {2, 3}, {}},
      {"a worker numbered past the cores", {0, 5}, {2, 3}, {}},
      {"two workers with one number", {1, 1}, {2, 3}, {}},
      {"no workers (another renderer)", {}, {0, 1}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(rasterCoresFor(c.workers, c.allowed), c.expected) << c.name;
}

}  // namespace
}  // namespace kb
