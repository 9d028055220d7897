#pragma once
#include <span>
#include <string>
#include <string_view>

namespace kb {

/// The built-in list of random nicknames: 540 distinct given names.
std::span<const std::string_view> givenNames();
/// The same names joined by "," (no separator before the first or after the last).
std::string joinedGivenNames();

}  // namespace kb
