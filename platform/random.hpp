#pragma once
#include <cstdint>
#include <random>

namespace kb {

/// Seeded pseudo-random source. The same seed gives the same sequence on every machine
/// (the generator and the range reduction are both fixed, not library-defined).
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed) { engine_.seed(seed); }
  /// An integer in the half-open range [low, high); returns `low` when the range is empty.
  int range(int low, int high);
  /// A float in [0, 1).
  float value();
  /// A seed drawn from the operating system's entropy source, different on every call:
  /// for play, where every installation must make its own random choices (its player id).
  static std::uint64_t systemSeed();

 private:
  std::mt19937_64 engine_;
};

}  // namespace kb
