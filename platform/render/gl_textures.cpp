/*
 * Uploads images as repeating GL textures with mipmaps computed on the CPU, and remembers them by
 * image address. get() returns the stored texture while the image's version matches; otherwise it
 * uploads the pixels and builds each smaller level from the previous one with halve(). Since the
 * address is the key and the version the sole sign of change, edited pixels show up only once the
 * version differs.
 */
#include "platform/render/gl_textures.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kb {
namespace {

// The next smaller mipmap level: each texel samples the level above bilinearly at its
// centre (clamped at the edges), as a filtered blit to half the size does: for even sizes,
// the mean of a 2x2 block. Made here rather than by glGenerateMipmap, which a software
// rasteriser runs as a draw of its own and, the first time, pays a shader compile for.
std::vector<std::uint8_t> halve(const std::vector<std::uint8_t>& src, int w, int h, int nw, int nh) {
  std::vector<std::uint8_t> dst(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4);
  auto at = [&](int x, int y, int c) {
    // Neighbours beyond an edge repeat the edge texel, which also lets a side of length 1 go
    // through the same formula.
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return static_cast<float>(src[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 +
                                  static_cast<std::size_t>(c)]);
  };
  const float sx = static_cast<float>(w) / static_cast<float>(nw), sy = static_cast<float>(h) / static_cast<float>(nh);
  for (int y = 0; y < nh; ++y) {
    // Maps the centre of a target texel into source texels. Halving 4 to 2 gives 0.5 and 2.5, the
    // midpoints of the pairs 0, 1 and 2, 3; halving 5 to 2 gives 0.75 and 3.25, so the weights
    // become uneven.
    const float v = (static_cast<float>(y) + 0.5f) * sy - 0.5f;
    const int y0 = static_cast<int>(std::floor(v));
    const float fy = v - static_cast<float>(y0);
    for (int x = 0; x < nw; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) * sx - 0.5f;
      const int x0 = static_cast<int>(std::floor(u));
      const float fx = u - static_cast<float>(x0);
      for (int c = 0; c < 4; ++c) {
        const float top = at(x0, y0, c) + (at(x0 + 1, y0, c) - at(x0, y0, c)) * fx;
        const float bottom = at(x0, y0 + 1, c) + (at(x0 + 1, y0 + 1, c) - at(x0, y0 + 1, c)) * fx;
        const float value = top + (bottom - top) * fy;
        dst[(static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) + static_cast<std::size_t>(x)) * 4 +
            static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0l, 255l));
      }
    }
  }
  return dst;
}

}  // namespace

GlTextures::GlTextures() {
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps, and with this single level the texture would
  // count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlTextures::~GlTextures() {
  glDeleteTextures(1, &white_);
  for (auto& [image, entry] : textures_) glDeleteTextures(1, &entry.id);
}

GLuint GlTextures::get(const ImageData* image) {
  // Images without pixels get the white texture too.
  if (!image || image->width <= 0 || image->height <= 0) return white_;
  auto it = textures_.find(image);
  if (it != textures_.end() && it->second.version == image->version) return it->second.id;
  GLuint id = 0;
  // A new version keeps the old texture name, so names handed out earlier show the new picture.
  if (it != textures_.end())
    id = it->second.id;
  else
    glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Rows are tightly packed, and rgba has to hold width * height * 4 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image->rgba.data());
  std::vector<std::uint8_t> level;
  const std::vector<std::uint8_t>* above = &image->rgba;
  // Runs down to 1x1, as the mipmap filter needs a full chain: 5x2 gives 2x1 and then 1x1. The
  // shorter side stays at 1 meanwhile.
  for (int w = image->width, h = image->height, n = 1; w > 1 || h > 1; ++n) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    // above may point at level itself; halve() finishes its new vector before the assignment
    // replaces the old one.
    level = halve(*above, w, h, nw, nh);
    glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    above = &level;
    w = nw;
    h = nh;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  textures_[image] = Entry{id, image->version};
  ++uploads_;
  return id;
}

}  // namespace kb
