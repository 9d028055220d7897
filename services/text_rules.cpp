/*
 * Text rules built on one decoder: isCleanUtf8(), utf16Length() and prefixWithinUnits() walk the
 * text by the length sequenceLength() returns. On malformed input the first gives up, while the
 * other two count the bad byte as one unit and move on, so they terminate on any input. The
 * functions share no state.
 */
#include "text_rules.hpp"

#include <charconv>
#include <cstdint>

namespace kb::services::text {

namespace {

// Length in bytes of the UTF-8 sequence that starts at s[i], or 0 when the
// sequence is malformed (overlong forms, surrogates and values past U+10FFFF
// included, as RFC 3629 requires).
std::size_t sequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    return 1;
  }
  std::size_t len = 0;
  std::uint32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    len = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char c = byte(i + k);
    if ((c & 0xC0) != 0x80) {
      return 0;
    }
    // Each continuation byte adds six bits: C3 A9 starts with 0x03 and becomes (0x03 << 6) | 0x29
    // = 0xE9.
    cp = (cp << 6) | (c & 0x3F);
  }
  // Indexed by length. C0 80 decodes to 0, below the 0x80 required of two bytes, and is refused as
  // overlong.
  static constexpr std::uint32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return len;
}

}  // namespace

bool isCleanUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '\0') {
      return false;
    }
    const std::size_t len = sequenceLength(s, i);
    if (len == 0) {
      return false;
    }
    i += len;
  }
  return true;
}

std::size_t utf16Length(std::string_view s) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = sequenceLength(s, i);
    if (len == 0) {
      ++units;
      ++i;
      continue;
    }
    // Four bytes encode U+10000 and above, which UTF-16 writes as a surrogate pair.
    units += len == 4 ? 2 : 1;
    i += len;
  }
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
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t len = sequenceLength(s, i);
    const std::size_t cost = len == 4 ? 2 : 1;
    if (len == 0) {
      len = 1;
    }
    // The prefix ends at the first character that does not fit: with one unit left, a four-byte
    // character stops the walk even if a narrower one follows.
    if (units + cost > maxUnits) {
      break;
    }
    units += cost;
    i += len;
  }
  return s.substr(0, i);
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
