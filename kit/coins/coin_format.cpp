#include "kit/coins/coin_format.hpp"

namespace kb {

std::string groupedNumber(long long value) {
  const bool negative = value < 0;
  // Digits of the magnitude, computed unsigned so that the lowest value has one too.
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

}  // namespace kb
