#pragma once
#include <epoxy/gl.h>
#include <unordered_map>

#include "platform/render/image_data.hpp"

namespace kb {

/// GL textures of decoded images, uploaded on first use (mipmapped, repeating), plus a
/// 1x1 white texture for surfaces without one. The images must outlive the cache.
class GlTextures {
 public:
  GlTextures();
  ~GlTextures();
  GlTextures(const GlTextures&) = delete;
  GlTextures& operator=(const GlTextures&) = delete;

  /// The texture of `image`, or the white one for null.
  GLuint get(const ImageData* image);
  GLuint white() const { return white_; }

 private:
  GLuint white_ = 0;
  std::unordered_map<const ImageData*, GLuint> textures_;
};

}  // namespace kb
