#pragma once
#include <epoxy/gl.h>
#include <chrono>
#include <glm/glm.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/render/gl_program.hpp"
#include "platform/render/gl_text_cache.hpp"
#include "platform/render/gl_textures.hpp"
#include "platform/render/renderer.hpp"

namespace kb {

class RenderAssets;

/// Draws the UI layer over the window: rectangles, sprites and texts batched into as few
/// draws as the textures allow, in window pixels, with looks for hovered, pressed and
/// disabled buttons, slider tracks and handles, and text fields with a caret.
class GlUiPainter {
 public:
  GlUiPainter(GlTextures& textures, GlTextCache& texts, RenderAssets& assets);
  ~GlUiPainter();
  GlUiPainter(const GlUiPainter&) = delete;
  GlUiPainter& operator=(const GlUiPainter&) = delete;

  bool init(std::string* error);
  /// Texts measured as draw() will draw them, in screen pixels.
  glm::vec2 measure(const std::string& text, float pixelSize, float wrapWidth);
  void setPlacement(const ScreenPlacement& placement) { placement_ = placement; }
  /// Draws the layout's elements from `first` on; returns the number of draw calls.
  /// `firstCovers`: element `first` is the covering element (coveringElement), whose panel
  /// is then cleared into place rather than blended.
  int draw(const UiLayout& layout, const UiLook& look, const glm::ivec2& window, std::size_t first = 0,
           bool firstCovers = false);
  /// Makes the textures that the elements before `end` would draw with (their texts and
  /// sprites) without drawing anything, stopping at `deadline` (after at least one new
  /// texture): the elements a cover hides are then ready when it lifts.
  void prepare(const UiLayout& layout, const UiLook& look, std::size_t end, std::chrono::steady_clock::time_point deadline);
  /// Draws once what the first text would otherwise compile in the frame it shows, into a
  /// pixel that the scene's picture, drawn next over the whole placement, replaces.
  void warmUnderPicture(const glm::ivec2& window);
  /// The last element that hides the whole screen of `size` pixels (an opaque plain panel
  /// over all of it, such as a loading cover): nothing drawn before it shows. -1 for none.
  static int coveringElement(const UiLayout& layout, const glm::vec2& size);

 private:
  struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  void quad(const RectTransform::Rect& screenRect, const glm::vec4& color, GLuint texture, bool flipV = false,
            float u0 = 0, float u1 = 1, glm::vec2 uvScale = glm::vec2(1));
  void frame(const RectTransform::Rect& r, float thickness, const glm::vec4& color);
  void text(const std::string& s, float pixelSize, const RectTransform::Rect& box, const glm::vec4& color,
            bool centred, glm::vec2* endPoint = nullptr);
  void flush();
  void element(const UiElement& e, const UiLook& look, bool panelCovers);
  void begin(const glm::ivec2& window);
  void end();
  void pixel(GLuint texture);
  void warmTextKind();
  void warmTextureKinds();
  void clearPanel(const RectTransform::Rect& r, const glm::vec4& color, const glm::ivec2& window);

  GlTextures& textures_;
  GlTextCache& texts_;
  RenderAssets& assets_;
  GlProgram program_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLint projection_ = -1;
  ScreenPlacement placement_;
  /// Screen rectangle that quads are cut to (the element's clip).
  RectTransform::Rect clip_;
  std::vector<UiVertex> vertices_;
  GLuint texture_ = 0;
  int drawCalls_ = 0;
  glm::ivec2 window_{0};
  bool dryRun_ = false;  // prepare(): textures made, nothing drawn
  std::chrono::steady_clock::time_point warmUntil_;  // the last prepare()'s deadline
  bool textKindWarmed_ = false;
  std::set<GLuint> hiddenTextures_;  // met in prepare(), to be drawn once
  std::set<GLuint> warmedTextures_;
};

}  // namespace kb
