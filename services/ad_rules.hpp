#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kb::services::ads {

/// Largest image file kept for a house ad or a banner (the game refuses larger ones too).
inline constexpr std::size_t kMaxImageBytes = 1024 * 1024;
/// Largest width and height of a PNG kept.
inline constexpr std::uint32_t kMaxImageSide = 2048;
inline constexpr std::size_t kMaxLinkBytes = 2048;
inline constexpr std::size_t kMaxTagBytes = 64;
inline constexpr std::size_t kMaxBannerNameBytes = 64;
/// The feed tag of the game's own house ads.
inline constexpr const char* kDefaultTag = "moxtel";

/// Each check returns "" when the value is acceptable, else a short reason.

/// An absolute http or https address of printable ASCII without spaces and without "#",
/// which separates the fields of a feed entry and cannot be escaped there.
std::string checkLink(std::string_view link);

/// A feed tag: 1 to 64 ASCII letters, digits, '-', '_' or '.'.
std::string checkTag(std::string_view tag);

/// A banner file name: 1 to 64 ASCII letters, digits, '-', '_' or '.', not starting with
/// '.', ending in .png, .jpg or .jpeg. It never holds '/', ',' or a percent sign, so it
/// cannot leave the uploads folder or break the comma-separated list.
std::string checkBannerName(std::string_view name);

/// "image/png" or "image/jpeg" read from the file's own bytes (not its name), within
/// kMaxImageBytes and, for a PNG, within kMaxImageSide; nullopt with `reason` set
/// otherwise.
std::optional<std::string> imageType(std::string_view bytes, std::string* reason);

/// A house-ad id as sent: 1 to 18 decimal digits, nothing else.
std::optional<std::int64_t> parseId(std::string_view text);

/// `text` as a JSON string literal, quotes included.
std::string jsonString(std::string_view text);

}  // namespace kb::services::ads
