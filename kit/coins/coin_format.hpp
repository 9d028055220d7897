#pragma once
#include <string>

namespace kb {

/// A whole number with thousands grouped by ",", as "{0:n0}" writes it: 1025 -> "1,025",
/// -1234567 -> "-1,234,567".
std::string groupedNumber(long long value);

}  // namespace kb
