#include "text_rules.hpp"

#include <utf8.h>

#include <charconv>
#include <cstdint>

namespace kb::services::text {

namespace {

// Calls `visit(start, length, units)` for every character of `s` in order, until it
// returns false. A byte that starts no well-formed sequence (utfcpp's find_invalid: stray
// continuation bytes, cut-off, overlong and surrogate sequences, values past U+10FFFF) is
// a character of its own, one UTF-16 unit long; the game counts the same way.
template <class Visit>
void forEachCharacter(std::string_view s, Visit visit) {
  const char* it = s.data();
  const char* const end = it + s.size();
  while (it != end) {
    const char* const bad = utf8::find_invalid(it, end);
    while (it != bad) {
      const char* const start = it;
      const std::uint32_t cp = utf8::unchecked::next(it);
      if (!visit(static_cast<std::size_t>(start - s.data()), static_cast<std::size_t>(it - start),
                 cp > 0xFFFF ? std::size_t{2} : std::size_t{1})) {
        return;
      }
    }
    if (bad == end) {
      return;
    }
    if (!visit(static_cast<std::size_t>(bad - s.data()), std::size_t{1}, std::size_t{1})) {
      return;
    }
    it = bad + 1;
  }
}

}  // namespace

bool isCleanUtf8(std::string_view s) {
  return s.find('\0') == std::string_view::npos && utf8::is_valid(s.begin(), s.end());
}

std::size_t utf16Length(std::string_view s) {
  std::size_t units = 0;
  forEachCharacter(s, [&](std::size_t, std::size_t, std::size_t u) {
    units += u;
    return true;
  });
  return units;
}

std::string stripSeparators(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    if (c != '@' && c != ',') {
      out.push_back(c);
    }
  }
  return out;
}

bool hasSeparator(std::string_view s) { return s.find_first_of("@,") != std::string_view::npos; }

std::string_view prefixWithinUnits(std::string_view s, std::size_t maxUnits) {
  std::size_t units = 0;
  std::size_t end = 0;
  forEachCharacter(s, [&](std::size_t start, std::size_t length, std::size_t cost) {
    if (units + cost > maxUnits) {
      return false;
    }
    units += cost;
    end = start + length;
    return true;
  });
  return s.substr(0, end);
}

std::string withNumberSuffix(std::string_view base, unsigned number) {
  const std::string suffix = std::to_string(number);
  // Number 12 leaves 17 - 2 = 15 units for the base. The zero case keeps the unsigned subtraction
  // from wrapping.
  const std::size_t room =
      suffix.size() >= kMaxNicknameUnits ? 0 : kMaxNicknameUnits - suffix.size();
  std::string out(prefixWithinUnits(base, room));
  out += suffix;
  return out;
}

std::optional<int> parseScore(std::string_view s) {
  // Ten digits reach at most 9999999999, which fits 64 bits, so from_chars cannot overflow below.
  // Leading zeros count towards the ten.
  if (s.empty() || s.size() > 10) {
    return std::nullopt;
  }
  for (const char c : s) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
  }
  std::int64_t value = 0;
  std::from_chars(s.data(), s.data() + s.size(), value);
  // 2147483647 is accepted, 2147483648 is not.
  if (value > INT32_MAX) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

}  // namespace kb::services::text
