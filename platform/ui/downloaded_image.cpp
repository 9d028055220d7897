/*
 * Turns a finished download into a sprite on an Image. takeDownloadedImage checks the request and
 * passes its body to decodeBoundedImage; the caller then gives the picture to showDownloadedImage.
 * Failures come back as nullopt, and only takeDownloadedImage logs them.
 */
#include "platform/ui/downloaded_image.hpp"

#include <stb/stb_image.h>

#include "platform/engine.hpp"
#include "platform/http/http_client.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/ui/image.hpp"

namespace kb {

std::optional<ImageData> decodeBoundedImage(std::string_view bytes, const ImageLimits& limits, std::string* error) {
  auto fail = [error](std::string why) -> std::optional<ImageData> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (bytes.empty()) return fail("empty image");
  // Checks run from cheap to costly: byte count, then the header's dimensions, then the full
  // decode.
  if (bytes.size() > limits.maxBytes)
    return fail("image of " + std::to_string(bytes.size()) + " bytes, more than " + std::to_string(limits.maxBytes));
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  // stb takes an int length, so maxBytes must stay within int for this cast to keep the value.
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels))
    return fail(std::string("not an image: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown format"));
  if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight)
    return fail("image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
                std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight));
  // Widened before multiplying, so the product cannot overflow int. With the default limits
  // 2048x2048 passes the side check, but its 4194304 pixels exceed 524288 and it is refused here.
  if (static_cast<long long>(w) * h > limits.maxPixels)
    return fail("image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
                std::to_string(limits.maxPixels) + " pixels in all");
  std::string why;
  auto image = ImageData::decode(data, bytes.size(), &why);
  if (!image) return fail("unreadable image: " + why);
  return image;
}

std::optional<ImageData> takeDownloadedImage(const HttpRequest& request, const ImageLimits& limits,
                                             const std::string& who, const std::string& what) {
  if (request.result() != HttpResult::Success) {
    Log::error(request.error());
    return std::nullopt;
  }
  std::string error;
  auto picture = decodeBoundedImage(request.text(), limits, &error);
  if (!picture) Log::error(who + ": " + what + ": " + error);
  return picture;
}

void showDownloadedImage(Engine& engine, Image& target, const std::string& slot, ImageData image) {
  // Stored first, so the slot already holds the new picture when the sprite names it.
  engine.resources().setRuntimeImage(slot, std::move(image));
  target.sprite = slot;
}

}  // namespace kb
