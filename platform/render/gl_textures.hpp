#pragma once
#include <epoxy/gl.h>
#include <unordered_map>

#include "platform/render/image_data.hpp"

namespace kb {

/// GL textures of decoded images, uploaded on first use (mipmapped, repeating), plus a
/// 1x1 white texture for surfaces without one. The images must outlive the cache; a picture
/// replaced in place (a newer `version`) is uploaded again into the same texture.
class GlTextures {
 public:
  GlTextures();
  ~GlTextures();
  GlTextures(const GlTextures&) = delete;
  GlTextures& operator=(const GlTextures&) = delete;

  /// The texture of `image`, or the white one for null.
  GLuint get(const ImageData* image);
  GLuint white() const { return white_; }
  /// Pictures uploaded so far (new ones and replaced ones).
  std::uint64_t uploads() const { return uploads_; }

 private:
  GLuint white_ = 0;
  std::uint64_t uploads_ = 0;
  struct Entry {
    GLuint id = 0;
    std::uint64_t version = 0;
  };
  std::unordered_map<const ImageData*, Entry> textures_;
};

}  // namespace kb
