#pragma once
#include <epoxy/gl.h>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace kb {

/// Texts drawn with DejaVu Sans into GL textures (white, alpha coverage; tinted when
/// drawn), one per text, pixel size and wrap width. Textures not used for a while are
/// freed, so changing texts (timers, scores) do not pile up.
class GlTextCache {
 public:
  struct Entry {
    GLuint texture = 0;
    glm::ivec2 size{0};  // pixels
    /// Columns that hold glyphs: a wrapped text's texture is as wide as its wrap width,
    /// its letters may not be.
    int inkLeft = 0;
    int inkWidth = 0;
    /// The share of the texture the text fills: a side whose length is a power of two is
    /// stored one texel longer (see get()).
    glm::vec2 uvScale{1};
    std::uint64_t lastUsed = 0;
  };

  GlTextCache();
  ~GlTextCache();
  GlTextCache(const GlTextCache&) = delete;
  GlTextCache& operator=(const GlTextCache&) = delete;

  /// False when the font could not be opened (texts are then not drawn).
  bool ready() const { return ready_; }
  /// The texture of `text` at `pixelSize`, wrapped at `wrapWidth` pixels (0: one line),
  /// lines centred. Null for an empty text or when the font is missing. No side of a text's
  /// texture is a power of two long, so that every text samples the same kind of texture:
  /// a software rasteriser compiles a shader variant for each kind at its first draw.
  const Entry* get(const std::string& text, int pixelSize, int wrapWidth);
  /// A new texture of the kind texts are drawn into (linear filters, clamped), bound to
  /// GL_TEXTURE_2D, with no image yet.
  static GLuint newTexture();
  /// Texts drawn into textures so far.
  std::uint64_t uploads() const { return uploads_; }
  /// Ends a frame: frees textures unused for the last few hundred frames.
  void endFrame();

 private:
  TTF_Font* font(int pixelSize);

  bool ready_ = false;
  bool initialised_ = false;
  std::string fontPath_;
  std::map<int, TTF_Font*> fonts_;
  std::map<std::tuple<std::string, int, int>, Entry> entries_;
  std::uint64_t frame_ = 0;
  std::uint64_t uploads_ = 0;
};

}  // namespace kb
