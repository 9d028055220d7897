/*
 * Pins the software rasteriser's worker threads to separate cores. The Linux part collects the
 * cores this thread may run on and the workers found by thread name, lets rasterCoresFor decide,
 * and then applies the result; elsewhere nothing is done.
 */
#include "platform/window/raster_threads.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#ifdef __linux__
#include <sched.h>
#include <sys/types.h>
#endif

namespace kb {

std::vector<int> rasterCoresFor(const std::vector<int>& workers, const std::vector<int>& allowedCores) {
  // A single worker has no other to share a core with.
  if (workers.size() < 2 || workers.size() > allowedCores.size()) return {};
  std::vector<int> cores;
  for (int n : workers) {
    // One number out of range drops the whole plan. With allowed cores {2, 3}, workers {1, 0} get
    // {3, 2}, while {0, 2} get nothing.
    if (n < 0 || static_cast<std::size_t>(n) >= allowedCores.size()) return {};
    cores.push_back(allowedCores[static_cast<std::size_t>(n)]);
  }
  // Two workers with the same number would share a core: leave them to the scheduler.
  std::vector<int> sorted = cores;
  // Sorting a copy keeps `cores` in step with `workers`.
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return {};
  return cores;
}

std::vector<int> spreadSoftwareRasterThreads() {
#ifdef __linux__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return {};
  std::vector<int> allowedCores;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) allowedCores.push_back(c);

  // (worker number, thread id) of every "llvmpipe-N" thread of this process.
  std::vector<std::pair<int, pid_t>> found;
  // With an error code, a directory that cannot be opened yields an empty loop instead of an
  // exception.
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    constexpr std::string_view kPrefix = "llvmpipe-";
    if (name.rfind(kPrefix, 0) != 0 || name.size() == kPrefix.size()) continue;
    const std::string number = name.substr(kPrefix.size());
    // Only digits may follow the prefix, so that std::stoi below has a number to read.
    if (!std::all_of(number.begin(), number.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) continue;
    found.emplace_back(std::stoi(number), static_cast<pid_t>(std::stol(task.path().filename().string())));
  }
  std::vector<int> workers;
  for (const auto& [n, tid] : found) workers.push_back(n);
  // `cores[i]` belongs to `found[i]`, as `workers` was filled in the same order.
  const std::vector<int> cores = rasterCoresFor(workers, allowedCores);
  std::vector<int> pinned;
  for (std::size_t i = 0; i < cores.size(); ++i) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cores[i], &one);
    // Stops at a worker that cannot be pinned: spreading is only an aid to speed.
    if (sched_setaffinity(found[i].second, sizeof(one), &one) != 0) break;
    pinned.push_back(cores[i]);
  }
  return pinned;
#else
  return {};
#endif
}

}  // namespace kb
