#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/image_data.hpp"

namespace kb {

class Engine;
class HttpRequest;
class Image;

/// Bounds on an image that comes from a server, checked before it is decoded: the bytes
/// of the file and the width, height and pixel count it declares. Decoding runs on the
/// main thread in the frame the download completes, at about 7 ns a pixel, so the pixel
/// bound keeps that frame's extra cost near 5 ms (docs/performance.md).
struct ImageLimits {
  std::size_t maxBytes = 1024 * 1024;
  int maxWidth = 2048;
  int maxHeight = 2048;
  long long maxPixels = 512 * 1024;
};

/// Decodes a PNG or JPEG held in memory when it stays within `limits`; null with `error`
/// set otherwise. The size is read from the header first, so an oversized picture is
/// refused without allocating its pixels.
std::optional<ImageData> decodeBoundedImage(std::string_view bytes, const ImageLimits& limits,
                                            std::string* error = nullptr);

/// The picture a finished download holds when the request succeeded and the picture stays
/// within `limits`; null otherwise, with the reason logged as an error naming `who` and
/// `what` (the component and the image).
std::optional<ImageData> takeDownloadedImage(const HttpRequest& request, const ImageLimits& limits,
                                             const std::string& who, const std::string& what);

/// Makes `image` a sprite of the whole picture and shows it on `target`. The picture is
/// kept under `slot` (a name of the caller's, "runtime:..."): the next picture put in the
/// same slot replaces it, so a rotation holds one picture per slot, not one per download.
void showDownloadedImage(Engine& engine, Image& target, const std::string& slot, ImageData image);

}  // namespace kb
