#pragma once
#include <string>
#include <vector>

namespace kb {

/// Mesa's software rasteriser (llvmpipe) draws each frame on its own worker threads, one
/// per core by default, each taking screen tiles in turn; the frame is done when the last
/// tile is. Left to the scheduler, two of them often share a core for a while (a woken
/// thread is placed beside its waker), and that frame takes up to twice as long: frame times
/// split into a fast and a slow group. Spreading the workers over the cores the process may
/// use, one core each, keeps every frame as fast as the fast ones.
///
/// Finds this process's threads named "llvmpipe-N" and pins worker N to the N-th allowed
/// core, only when there are at least two workers and no more workers than allowed cores
/// (more would have to share anyway). Returns the cores chosen, in worker order; empty when
/// nothing was pinned (another renderer, a GPU, one core, or not Linux).
std::vector<int> spreadSoftwareRasterThreads();

/// The same decision on given inputs, for tests: the workers' numbers (N of "llvmpipe-N")
/// and the allowed cores in ascending order; returns the core for each worker, or empty.
std::vector<int> rasterCoresFor(const std::vector<int>& workers, const std::vector<int>& allowedCores);

}  // namespace kb
