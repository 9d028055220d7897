#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace kb::utf8 {

// Text is UTF-8 throughout (utfcpp underneath). Malformed input is taken byte by byte: a
// byte that starts no well-formed sequence (a stray continuation byte, a cut-off, overlong
// or surrogate sequence, a value past U+10FFFF) is a character of its own, one UTF-16 unit
// long. The services count the same way.

/// True when `text` is well-formed UTF-8 (RFC 3629).
bool valid(std::string_view text);

/// Length in bytes of the character that starts at `text[at]` (1 for a malformed byte).
std::size_t characterLength(std::string_view text, std::size_t at);

/// Number of UTF-16 code units of `text` (how phones and C# count length): 2 for a
/// character outside the Basic Multilingual Plane, 1 for any other.
std::size_t utf16Length(std::string_view text);

/// The longest prefix of `text` with at most `units` UTF-16 code units, whole characters.
std::string_view utf16Prefix(std::string_view text, std::size_t units);

/// `text` without its last character; "" stays "".
std::string_view withoutLastCharacter(std::string_view text);

/// The longest prefix of `text` of at most `maxBytes` bytes that ends between characters.
std::string_view bytePrefix(std::string_view text, std::size_t maxBytes);

/// The code points of well-formed `text`, in order (see `valid`).
std::u32string codePoints(std::string_view text);

}  // namespace kb::utf8
