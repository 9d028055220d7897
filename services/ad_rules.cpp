/*
 * Validates the parts of an advertisement entry and offers small helpers for reading ids and
 * writing JSON text. The link, tag and banner name checks return an empty string to accept and a
 * readable reason to refuse, stopping at the first problem. The image and id functions return no
 * value on refusal instead. Nothing is shared or kept between calls, so they can run in any order.
 */
#include "ad_rules.hpp"

#include <cstdio>

namespace kb::services::ads {

namespace {

// substr shortens itself to the text's length, so a text shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Only the text is lowered, so the suffix must be given in lower case: "A.PNG" matches ".png".
bool endsWithNoCase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) {
    return false;
  }
  const std::string_view tail = s.substr(s.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] + 32) : tail[i];
    if (c != suffix[i]) {
      return false;
    }
  }
  return true;
}

// Explicit ASCII ranges do not depend on the locale. Slashes are not among them, so a name cannot
// hold a path.
bool nameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

// The caller must ensure four bytes from `at`. The unsigned cast keeps bytes from 0x80 up from
// sign-extending over the others; 00 00 01 00 gives 256.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

}  // namespace

std::string checkLink(std::string_view link) {
  if (link.empty()) {
    return "the link is empty";
  }
  if (link.size() > kMaxLinkBytes) {
    return "the link is longer than " + std::to_string(kMaxLinkBytes) + " bytes";
  }
  std::string_view rest;
  if (startsWith(link, "https://")) {
    rest = link.substr(8);
  } else if (startsWith(link, "http://")) {
    rest = link.substr(7);
  } else {
    return "the link must start with http:// or https://";
  }
  if (rest.empty() || rest.front() == '/') {
    return "the link has no host";
  }
  for (const char c : link) {
    // Bytes from 0x80 up are refused whether char is signed (negative, so below a space) or
    // unsigned (127 or more).
    if (c <= ' ' || c >= 127) {
      return "the link holds a space, a control or a non-ASCII character (percent-encode it)";
    }
    if (c == '#') {
      return "the link holds '#', which separates the fields of a feed entry";
    }
  }
  return {};
}

std::string checkTag(std::string_view tag) {
  if (tag.empty() || tag.size() > kMaxTagBytes) {
    return "the tag must be 1 to " + std::to_string(kMaxTagBytes) + " characters";
  }
  for (const char c : tag) {
    if (!nameChar(c)) {
      return "the tag may hold only letters, digits, '-', '_' and '.'";
    }
  }
  return {};
}

std::string checkBannerName(std::string_view name) {
  if (name.empty() || name.size() > kMaxBannerNameBytes) {
    return "the banner name must be 1 to " + std::to_string(kMaxBannerNameBytes) + " characters";
  }
  for (const char c : name) {
    if (!nameChar(c)) {
      return "the banner name may hold only letters, digits, '-', '_' and '.'";
    }
  }
  if (name.front() == '.') {
    return "the banner name may not start with '.'";
  }
  if (!endsWithNoCase(name, ".png") && !endsWithNoCase(name, ".jpg") &&
      !endsWithNoCase(name, ".jpeg")) {
    return "the banner name must end in .png, .jpg or .jpeg";
  }
  return {};
}

// Judges by the leading bytes, not by a name. `reason` may be null and is written only on refusal.
std::optional<std::string> imageType(std::string_view bytes, std::string* reason) {
  auto fail = [reason](std::string why) -> std::optional<std::string> {
    if (reason != nullptr) {
      *reason = std::move(why);
    }
    return std::nullopt;
  };
  if (bytes.size() > kMaxImageBytes) {
    return fail("the image is larger than " + std::to_string(kMaxImageBytes) + " bytes");
  }
  static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
  if (startsWith(bytes, kPng)) {
    // The first chunk of a PNG is IHDR: width and height, 4 bytes each, big-endian.
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") {
      return fail("the PNG has no header chunk");
    }
    const std::uint32_t width = bigEndian32(bytes, 16);
    const std::uint32_t height = bigEndian32(bytes, 20);
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
      return fail("the PNG is " + std::to_string(width) + "x" + std::to_string(height) +
                  " pixels; at most " + std::to_string(kMaxImageSide) + " a side");
    }
    return std::string("image/png");
  }
  if (bytes.size() >= 3 && startsWith(bytes, "\xFF\xD8\xFF")) {
    return std::string("image/jpeg");
  }
  return fail("the image is neither a PNG nor a JPEG");
}

std::optional<std::int64_t> parseId(std::string_view text) {
  // 18 digits reach at most 999999999999999999, which fits in 64 bits, so the sum below cannot
  // overflow. Signs and spaces are refused; leading zeros pass, so "007" is 7.
  if (text.empty() || text.size() > 18) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

// The result includes the surrounding quotes.
std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace kb::services::ads
