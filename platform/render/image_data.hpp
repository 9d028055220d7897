#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kb {

/// An RGBA8 picture, rows from the bottom up (as GL samples them: v = 0 is the bottom).
struct ImageData {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  /// Counts replacements of a picture kept at one place (downloaded sprites), so that a
  /// texture made from an earlier picture is uploaded again.
  std::uint64_t version = 0;

  /// Decodes a PNG or JPEG file; null (with `error` set) when it cannot be read.
  static std::optional<ImageData> load(const std::filesystem::path& file, std::string* error = nullptr);
  /// Decodes an image held in memory (embedded in a model).
  static std::optional<ImageData> decode(const std::uint8_t* bytes, std::size_t size, std::string* error = nullptr);
  /// Writes rows (bottom up, as stored) to a PNG, top row first. False when it fails.
  bool writePng(const std::filesystem::path& file) const;
};

}  // namespace kb
