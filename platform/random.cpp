/*
 * Reduces 64-bit generator draws to bounded integers and unit floats, and makes seeds.
 */
#include "platform/random.hpp"

namespace kb {

int Random::range(int low, int high) {
  if (high <= low) return low;
  // Unbiased rejection sampling; std::uniform_int_distribution differs between libraries.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
  // Cuts the draws off at a multiple of span: for span 10 the limit ends in 0, so every remainder
  // is equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t draw;
  do draw = engine_();
  while (draw >= limit);
  return static_cast<int>(low + static_cast<std::int64_t>(draw % span));
}

float Random::value() {
  return static_cast<float>(engine_() >> 40) / static_cast<float>(1u << 24);
}

}  // namespace kb

namespace kb {

std::uint64_t Random::systemSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace kb
