#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kb::services::text {

/// Longest nickname kept, in UTF-16 code units (the unit the game counts in).
inline constexpr std::size_t kMaxNicknameUnits = 17;

/// True when `s` is well-formed UTF-8 and holds no NUL character.
/// Both storage backends then keep the text byte for byte.
bool isCleanUtf8(std::string_view s);

/// Length of well-formed UTF-8 `s` in UTF-16 code units: characters outside
/// the Basic Multilingual Plane count twice.
std::size_t utf16Length(std::string_view s);

/// `s` without the row separators '@' and ',' of the player list.
std::string stripSeparators(std::string_view s);

/// True when `s` contains '@' or ','.
bool hasSeparator(std::string_view s);

/// Longest prefix of well-formed UTF-8 `s` that fits in `maxUnits` UTF-16 code
/// units without splitting a character.
std::string_view prefixWithinUnits(std::string_view s, std::size_t maxUnits);

/// `base` with the decimal `number` appended, `base` cut short so that the
/// result stays within kMaxNicknameUnits.
std::string withNumberSuffix(std::string_view base, unsigned number);

/// Parses a non-negative decimal integer that fits a signed 32-bit value:
/// digits only, no sign, no space. Empty or anything else gives nullopt.
std::optional<int> parseScore(std::string_view s);

}  // namespace kb::services::text
