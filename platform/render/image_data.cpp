/*
 * Reads and writes pictures through stb, translating between stb's top-first rows and the
 * bottom-first rows of ImageData. Both loading functions ask stb for four channels and pass the
 * result to fromStb, which handles failure, flips the rows and frees stb's buffer.
 */
#include "platform/render/image_data.hpp"

#include <cstring>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace kb {
namespace {

// Takes ownership of `pixels`; null means that decoding failed.
std::optional<ImageData> fromStb(unsigned char* pixels, int w, int h, std::string* error) {
  if (!pixels) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
    return std::nullopt;
  }
  ImageData image;
  image.width = w;
  image.height = h;
  image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  // stb gives rows top first; store them bottom first.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(image.rgba.data() + static_cast<std::size_t>(h - 1 - y) * row, pixels + static_cast<std::size_t>(y) * row, row);
  stbi_image_free(pixels);
  return image;
}

}  // namespace

std::optional<ImageData> ImageData::load(const std::filesystem::path& file, std::string* error) {
  int w = 0, h = 0, channels = 0;
  // The final 4 forces RGBA output whatever the file holds; `channels` receives the file's own
  // count and is not used.
  unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  return fromStb(pixels, w, h, error);
}

std::optional<ImageData> ImageData::decode(const std::uint8_t* bytes, std::size_t size, std::string* error) {
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
  return fromStb(pixels, w, h, error);
}

bool ImageData::writePng(const std::filesystem::path& file) const {
  if (width <= 0 || height <= 0) return false;
  // This flag is global to stb's writer, so it is put back to 0 afterwards to leave other writes
  // unflipped.
  stbi_flip_vertically_on_write(1);
  const bool ok = stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
  stbi_flip_vertically_on_write(0);
  return ok;
}

}  // namespace kb
