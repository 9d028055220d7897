#pragma once
#include <charconv>
#include <string>

namespace kb {

/// The shortest decimal text that reads back as the same float ("12", "0.53", "12.5"), as
/// the game's log lines print slider values.
inline std::string floatText(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace kb
