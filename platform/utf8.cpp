/*
 * Splits UTF-8 text into characters and measures or cuts it by characters, bytes or UTF-16 units.
 * Apart from `valid` and `codePoints`, the functions share one walk, forEachCharacter, so they
 * agree on where a character ends, malformed bytes included. The string views returned point into
 * the caller's text and must not outlive it.
 */
#include "platform/utf8.hpp"

#include <utf8.h>

#include <cstdint>
#include <iterator>

namespace kb::utf8 {
namespace {

// Calls `visit(start, length, units)` for every character of `text` in order.
template <class Visit>
void forEachCharacter(std::string_view text, Visit visit) {
  const char* it = text.data();
  const char* const end = it + text.size();
  while (it != end) {
    // Everything before `bad` is well formed, which is what allows the unchecked decoder in the
    // inner loop.
    const char* const bad = ::utf8::find_invalid(it, end);
    while (it != bad) {
      const char* const start = it;
      const std::uint32_t codePoint = ::utf8::unchecked::next(it);
      if (!visit(static_cast<std::size_t>(start - text.data()), static_cast<std::size_t>(it - start),
                 codePoint > 0xFFFF ? std::size_t{2} : std::size_t{1}))
        return;
    }
    if (bad == end) return;
    if (!visit(static_cast<std::size_t>(bad - text.data()), std::size_t{1}, std::size_t{1})) return;
    // Steps over just the one bad byte and validates afresh from the next, so good text after it
    // is still read as whole characters.
    it = bad + 1;
  }
}

}  // namespace

bool valid(std::string_view text) { return ::utf8::is_valid(text.begin(), text.end()); }

// `at` should be the start of a character: inside a multi-byte one the rest begins with a
// continuation byte and the answer is 1. At or past the end it is 0.
std::size_t characterLength(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  const std::string_view rest = text.substr(at);
  std::size_t length = 0;
  forEachCharacter(rest, [&](std::size_t, std::size_t bytes, std::size_t) {
    length = bytes;
    return false;
  });
  return length;
}

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  forEachCharacter(text, [&](std::size_t, std::size_t, std::size_t u) {
    units += u;
    return true;
  });
  return units;
}

std::string_view utf16Prefix(std::string_view text, std::size_t units) {
  std::size_t used = 0, end = 0;
  forEachCharacter(text, [&](std::size_t start, std::size_t bytes, std::size_t u) {
    // A character that does not fit ends the walk: "a" followed by an emoji, cut to 2 units, gives
    // "a", since the emoji would make 3.
    if (used + u > units) return false;
    used += u;
    end = start + bytes;
    return true;
  });
  return text.substr(0, end);
}

std::string_view withoutLastCharacter(std::string_view text) {
  std::size_t last = 0;
  forEachCharacter(text, [&](std::size_t start, std::size_t, std::size_t) {
    last = start;
    return true;
  });
  return text.substr(0, last);
}

std::string_view bytePrefix(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = 0;
  forEachCharacter(text, [&](std::size_t start, std::size_t bytes, std::size_t) {
    if (start + bytes > maxBytes) return false;
    end = start + bytes;
    return true;
  });
  return text.substr(0, end);
}

// utfcpp's checked conversion throws on malformed input instead of taking it byte by byte.
std::u32string codePoints(std::string_view text) {
  std::u32string out;
  ::utf8::utf8to32(text.begin(), text.end(), std::back_inserter(out));
  return out;
}

}  // namespace kb::utf8
