/*
 * Paints a laid-out UI as batches of textured, coloured triangles. draw() sends each live element
 * through element(), which splits it into quad(), frame() and text() calls; these collect
 * vertices, and flush() draws them when the texture changes or the pass ends. prepare() runs the
 * same path with dryRun_ set, so textures get made but nothing is drawn, and it notes their names
 * for warmTextureKinds() to use under a cover. Both passes read placement_, which maps layout
 * units to window pixels and so decides the pixel size of texts.
 */
#include "platform/render/gl_ui_painter.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/render_assets.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/touch_controls.hpp"

namespace kb {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

// One shader serves all: plain panels sample the white texture and keep their vertex colour, while
// white glyphs are tinted by it.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

glm::vec4 lighten(const glm::vec4& c, float amount) { return {glm::mix(glm::vec3(c), glm::vec3(1), amount), c.a}; }

const glm::vec4 kDefaultButton{0.22f, 0.22f, 0.24f, 0.92f};
const glm::vec4 kTrack{0.2f, 0.2f, 0.22f, 0.9f};
const glm::vec4 kFill{0.62f, 0.62f, 0.66f, 1};
const glm::vec4 kHandle{0.92f, 0.92f, 0.95f, 1};
const glm::vec4 kFieldBox{0.93f, 0.93f, 0.93f, 1};
const glm::vec4 kFieldText{0.1f, 0.1f, 0.1f, 1};

}  // namespace

GlUiPainter::GlUiPainter(GlTextures& textures, GlTextCache& texts, RenderAssets& assets)
    : textures_(textures), texts_(texts), assets_(assets) {}

GlUiPainter::~GlUiPainter() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// The vertex array records the attribute layout but not the GL_ARRAY_BUFFER binding, which is why
// begin() binds vbo_ again for the uploads in flush().
bool GlUiPainter::init(std::string* error) {
  if (!program_.build(kVertex, kFragment, error)) return false;
  projection_ = program_.uniform("uProjection");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
  return true;
}

// Rasterises at window resolution and divides back to layout units: size 14 at scale 1.5 makes a
// 21 pixel text. The result is the inked width with the full texture height, or zero if there is
// no text. A first measurement uploads a texture.
glm::vec2 GlUiPainter::measure(const std::string& s, float pixelSize, float wrapWidth) {
  const float k = placement_.scale > 0 ? placement_.scale : 1;
  const auto* e = texts_.get(s, static_cast<int>(std::lround(pixelSize * k)), static_cast<int>(std::lround(wrapWidth * k)));
  return e ? glm::vec2(static_cast<float>(e->inkWidth), static_cast<float>(e->size.y)) / k : glm::vec2(0);
}

// Takes layout units with y upwards. uLeft and uRight pick a horizontal part of the picture, flipV
// suits bitmaps stored top row first, and uvScale leaves out the padding texel of a text's
// texture. Invisible or fully clipped quads add nothing and do not break the batch.
void GlUiPainter::quad(const RectTransform::Rect& r, const glm::vec4& color, GLuint texture, bool flipV, float uLeft,
                       float uRight, glm::vec2 uvScale) {
  if (color.a <= 0 || r.size.x <= 0 || r.size.y <= 0) return;
  // Cut to the clip, moving the texture coordinates with the edges.
  const glm::vec2 lo = glm::max(r.min, clip_.min), hi = glm::min(r.max(), clip_.max());
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  // The fractions of the rectangle left after clipping: one 100 wide with its left half cut off
  // has t0.x = 0.5, so its texture starts in the middle.
  const glm::vec2 t0 = (lo - r.min) / r.size, t1 = (hi - r.min) / r.size;
  // flush() draws with texture_, so the pending vertices must go out before it changes.
  if (texture != texture_) {
    flush();
    texture_ = texture;
  }
  // Textures already warmed are left out, so none is drawn again just for that.
  if (dryRun_ && !warmedTextures_.count(texture)) hiddenTextures_.insert(texture);
  const glm::vec2 a = placement_.origin + lo * placement_.scale;
  const glm::vec2 b = placement_.origin + hi * placement_.scale;
  const float u0 = (uLeft + t0.x * (uRight - uLeft)) * uvScale.x, u1 = (uLeft + t1.x * (uRight - uLeft)) * uvScale.x;
  const float v0 = (flipV ? 1.f - t0.y : t0.y) * uvScale.y, v1 = (flipV ? 1.f - t1.y : t1.y) * uvScale.y;
  const UiVertex q[6] = {{{a.x, a.y}, {u0, v0}, color}, {{b.x, a.y}, {u1, v0}, color}, {{b.x, b.y}, {u1, v1}, color},
                         {{a.x, a.y}, {u0, v0}, color}, {{b.x, b.y}, {u1, v1}, color}, {{a.x, b.y}, {u0, v1}, color}};
  vertices_.insert(vertices_.end(), std::begin(q), std::end(q));
}

// The four strips lie inside r, so a clip that just fits the element does not cut them.
void GlUiPainter::frame(const RectTransform::Rect& r, float t, const glm::vec4& color) {
  quad({r.min, {r.size.x, t}}, color, textures_.white());
  quad({{r.min.x, r.max().y - t}, {r.size.x, t}}, color, textures_.white());
  quad({r.min, {t, r.size.y}}, color, textures_.white());
  quad({{r.max().x - t, r.min.y}, {t, r.size.y}}, color, textures_.white());
}

// Centred text wraps at the box's width; otherwise it is one line from the left edge, centred
// vertically. endPoint receives the right end at mid-height, where the field's caret goes.
void GlUiPainter::text(const std::string& s, float pixelSize, const RectTransform::Rect& box, const glm::vec4& color,
                       bool centred, glm::vec2* endPoint) {
  const float k = placement_.scale > 0 ? placement_.scale : 1;
  const auto* e = texts_.get(s, static_cast<int>(std::lround(pixelSize * k)),
                             centred ? static_cast<int>(std::lround(box.size.x * k)) : 0);
  // An empty field has no text entry, yet its caret still needs a place: the left edge at
  // mid-height.
  if (!e) {
    if (endPoint) *endPoint = {box.min.x, box.min.y + box.size.y * 0.5f};
    return;
  }
  const glm::vec2 size = glm::vec2(e->size) / k;
  glm::vec2 min = box.min + (box.size - size) * 0.5f;
  if (!centred) min.x = box.min.x;
  // Whole window pixels keep glyphs sharp.
  min = (glm::round(placement_.origin + min * k) - placement_.origin) / k;
  // Only the columns with glyphs: a wrapped text's texture is as wide as its box, and the
  // empty rest would still be blended over the whole window's width.
  const float w = static_cast<float>(e->size.x);
  // With ink in 40 columns from column 30 of a 100 wide texture, the quad starts 30 pixels in and
  // samples u from 0.3 to 0.7.
  const float left = static_cast<float>(e->inkLeft), ink = static_cast<float>(e->inkWidth);
  if (ink > 0) quad({{min.x + left / k, min.y}, {ink / k, size.y}}, color, e->texture, true, left / w, (left + ink) / w,
                    e->uvScale);
  if (endPoint) *endPoint = {min.x + size.x, min.y + size.y * 0.5f};
}

// Relies on begin() having bound the program, vertex array and buffer. In a dry run the vertices
// are dropped without a GL call, so prepare() can work outside begin() and end().
void GlUiPainter::flush() {
  if (vertices_.empty()) return;
  if (dryRun_) {
    vertices_.clear();
    return;
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(UiVertex)), vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++drawCalls_;
  vertices_.clear();
}

// Searches from the end because later elements are drawn over earlier ones, and returns the
// topmost cover or -1. A sprite may have transparent parts and a disabled button is drawn at half
// alpha, so neither counts. The clip has to span the window as well, or part of the panel would be
// cut away.
int GlUiPainter::coveringElement(const UiLayout& layout, const glm::vec2& size) {
  auto covers = [&](const RectTransform::Rect& r) {
    return r.min.x <= 0 && r.min.y <= 0 && r.max().x >= size.x && r.max().y >= size.y;
  };
  const auto& elements = layout.elements();
  for (std::size_t i = elements.size(); i-- > 0;) {
    const UiElement& e = elements[i];
    if (e.object.alive() && e.image && !e.button && e.image->sprite.empty() && e.image->color.a >= 1 && covers(e.rect) &&
        covers(e.clip))
      return static_cast<int>(i);
  }
  return -1;
}

// Stops after the first element that made a texture past the deadline. Text textures are keyed by
// pixel size, so placement_ should have the scale that draw() will use, or the texts are made
// again.
void GlUiPainter::prepare(const UiLayout& layout, const UiLook& look, std::size_t end,
                          std::chrono::steady_clock::time_point deadline) {
  warmUntil_ = deadline;
  hiddenTextures_.clear();  // of this frame's layout only: older ones may be gone
  dryRun_ = true;
  texture_ = textures_.white();
  // Elements already made cost nothing; at least one that makes a texture is done each
  // time, however late.
  for (std::size_t i = 0; i < std::min(end, layout.elements().size()); ++i) {
    if (!layout.elements()[i].object.alive()) continue;
    // The sum of both upload counters tells whether this element made a texture; the clock matters
    // only then.
    const std::uint64_t made = texts_.uploads() + textures_.uploads();
    element(layout.elements()[i], look, false);
    if (texts_.uploads() + textures_.uploads() != made && std::chrono::steady_clock::now() > deadline) break;
  }
  // The last batch was never flushed, and its vertices must not leak into the next real pass.
  vertices_.clear();
  dryRun_ = false;
}

// A software rasteriser compiles a shader variant for each kind of texture it samples
// (its filters, its wrap, whether each side is a power of two): the first text would pay
// one in the frame it first shows, and so would the first sprite of its kind. Texts come
// in one kind (no side a power of two, GlTextCache), so that one is drawn once into one
// pixel at the screen's corner, which the scene's picture or the cover's clear then
// replaces; under a cover, so is each texture the hidden elements draw with.
void GlUiPainter::pixel(GLuint texture) {
  // Vertices waiting for another texture have to be drawn before texture_ is replaced. The quad is
  // built directly, bypassing quad() and its clip, and drawn at once.
  flush();
  texture_ = texture;
  const glm::vec2 a = placement_.origin, b = a + 1.f;
  const glm::vec4 color(1);
  const UiVertex q[6] = {{{a.x, a.y}, {0, 0}, color}, {{b.x, a.y}, {1, 0}, color}, {{b.x, b.y}, {1, 1}, color},
                         {{a.x, a.y}, {0, 0}, color}, {{b.x, b.y}, {1, 1}, color}, {{a.x, b.y}, {0, 1}, color}};
  vertices_.insert(vertices_.end(), std::begin(q), std::end(q));
  flush();
}

// Runs once per painter and needs the state set by begin(). A side of 3 is the smallest that is no
// power of two, and the texture comes from newTexture(), so filters and wrap match real texts. Its
// pixels are transparent, so blending leaves the target as it was.
void GlUiPainter::warmTextKind() {
  if (textKindWarmed_) return;
  textKindWarmed_ = true;
  const glm::ivec2 size(3);
  const std::vector<std::uint8_t> clear(static_cast<std::size_t>(size.x * size.y) * 4, 0);
  const GLuint texture = GlTextCache::newTexture();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
  pixel(texture);
  glDeleteTextures(1, &texture);
}

void GlUiPainter::warmUnderPicture(const glm::ivec2& window) {
  if (textKindWarmed_) return;
  begin(window);
  const int calls = drawCalls_;
  warmTextKind();
  // pixel() left the name of a texture that is now deleted here.
  texture_ = textures_.white();
  drawCalls_ = calls;
  end();
}

// Called between begin() and the clear of the cover, which hides the pixels it draws. The draw
// count is restored so that warming does not show in the result of draw().
void GlUiPainter::warmTextureKinds() {
  const int calls = drawCalls_;
  auto late = [&] { return std::chrono::steady_clock::now() > warmUntil_; };
  warmTextKind();
  // The deadline given to prepare() is checked before each texture. The insert succeeds once per
  // name, so a texture warmed earlier is just removed from the list.
  for (auto it = hiddenTextures_.begin(); it != hiddenTextures_.end() && !late();) {
    if (warmedTextures_.insert(*it).second) pixel(*it);
    it = hiddenTextures_.erase(it);
  }
  texture_ = textures_.white();
  drawCalls_ = calls;
}

void GlUiPainter::clearPanel(const RectTransform::Rect& r, const glm::vec4& color, const glm::ivec2& window) {
  // The pixels a quad of the same corners would cover: those whose centres lie inside.
  const glm::vec2 lo = glm::max(r.min, clip_.min), hi = glm::min(r.max(), clip_.max());
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  // Pixel i has its centre at i + 0.5, so the first one inside an edge at a is ceil(a - 0.5).
  // Edges at 10.3 and 20.7 give 10 and 21, meaning pixels 10 to 20; the upper bound is exclusive.
  const glm::vec2 a = placement_.origin + lo * placement_.scale - 0.5f;
  const glm::vec2 b = placement_.origin + hi * placement_.scale - 0.5f;
  const glm::ivec2 p0 = glm::clamp(glm::ivec2(glm::ceil(a)), glm::ivec2(0), window);
  const glm::ivec2 p1 = glm::clamp(glm::ivec2(glm::ceil(b)), glm::ivec2(0), window);
  if (p1.x <= p0.x || p1.y <= p0.y) return;
  // Quads queued earlier belong under the panel, so they are drawn before the clear.
  flush();
  // glClear ignores the viewport but obeys the scissor, which limits it to the panel. It does not
  // blend either, so the panel's alpha is not used.
  glEnable(GL_SCISSOR_TEST);
  glScissor(p0.x, p0.y, p1.x - p0.x, p1.y - p0.y);
  glClearColor(color.r, color.g, color.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  ++drawCalls_;
}

// Sets all the state that flush() depends on and restarts the draw count. Depth testing is off, so
// order alone decides what is on top.
void GlUiPainter::begin(const glm::ivec2& window) {
  drawCalls_ = 0;
  window_ = window;
  glViewport(0, 0, window.x, window.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.id());
  const float w = static_cast<float>(window.x), h = static_cast<float>(window.y);
  // Column by column, x becomes 2x / w - 1, and y likewise: in an 800 wide window 0 maps to -1 and
  // 800 to 1, with y = 0 at the bottom.
  const float proj[16] = {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
  glUniformMatrix4fv(projection_, 1, GL_FALSE, proj);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  texture_ = textures_.white();
}

void GlUiPainter::end() {
  flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

// Elements before `first` are skipped. With firstCovers, element `first` must be an opaque
// full-window panel such as coveringElement() finds, since it is cleared rather than blended. The
// count returned includes that clear.
int GlUiPainter::draw(const UiLayout& layout, const UiLook& look, const glm::ivec2& window, std::size_t first,
                      bool firstCovers) {
  begin(window);
  if (firstCovers) warmTextureKinds();
  for (std::size_t i = first; i < layout.elements().size(); ++i) {
    const UiElement& e = layout.elements()[i];
    if (e.object.alive()) element(e, look, firstCovers && i == first);
  }
  end();
  return drawCalls_;
}

// Draws back to front: panel, highlight frame, then the slider, stick, field and text parts, so a
// label lies over its own panel.
void GlUiPainter::element(const UiElement& e, const UiLook& look, bool panelCovers) {
  const RectTransform::Rect& r = e.rect;
  clip_ = e.clip;
  const float unit = e.scale;
  const bool hovered = look.hovered == e.object, pressed = look.pressed == e.object;
  const bool selected = look.selected == e.object;

  // An element without image, button or field keeps alpha 0, and quad() then drops its panel.
  glm::vec4 panel(0);
  GLuint panelTexture = textures_.white();
  if (e.image) {
    panel = e.image->color;
    panelTexture = textures_.get(assets_.image(e.image->sprite));
  } else if (e.button) {
    panel = kDefaultButton;
  } else if (e.field) {
    panel = kFieldBox;
  }
  // A disabled button fades and ignores the pointer; for the others pressed outranks hovered. This
  // tints a button's own image as well as the default colour.
  if (e.button) {
    if (!e.button->interactable) panel.a *= 0.5f;
    else if (pressed) panel = lighten(panel, 0.3f);
    else if (hovered) panel = lighten(panel, 0.15f);
  }
  // An opaque plain panel over the whole screen (a loading cover) replaces every pixel
  // under it: a clear of its rectangle does that without blending a full-window quad.
  if (panelCovers)
    clearPanel(r, panel, window_);
  else
    quad(r, panel, panelTexture);
  if ((e.button && e.button->interactable && hovered) || selected) {
    // A light frame shows which control the pointer is on, whatever its colour; a
    // thicker, brighter one the control the keyboard or a controller selected.
    const float t = std::max(1.f, (selected ? 4.f : 2.f) * unit);
    frame(r, t, selected ? glm::vec4(1, 0.85f, 0.35f, 0.95f) : glm::vec4(1, 1, 1, 0.55f));
  }

  if (const Slider* s = e.slider) {
    const float span = s->maxValue - s->minValue;
    // A slider whose limits are equal shows as empty instead of dividing by zero. From 0 to 10, a
    // value of 4 fills 0.4 of the track.
    const float f = span != 0 ? std::clamp((s->value() - s->minValue) / span, 0.f, 1.f) : 0.f;
    const float trackH = std::max(2.f, r.size.y * 0.3f);
    const RectTransform::Rect track{{r.min.x, r.min.y + (r.size.y - trackH) * 0.5f}, {r.size.x, trackH}};
    quad(track, kTrack, textures_.white());
    quad({track.min, {track.size.x * f, trackH}}, kFill, textures_.white());
    // The handle is a square centred on the end of the fill, so at either limit half of it reaches
    // past the element's rectangle.
    const float handle = r.size.y;
    quad({{r.min.x + r.size.x * f - handle * 0.5f, r.min.y}, {handle, handle}}, hovered ? lighten(kHandle, 0.5f) : kHandle,
         textures_.white());
  }

  if (const Joystick* j = e.stick) {
    const glm::vec2 c = r.min + r.size * 0.5f;
    const glm::vec2 thumb = r.size * 0.35f;
    // A value of 1 moves the thumb 0.7 of the half size: 70 units from the centre of a stick 200
    // wide.
    quad({c + j->value * r.size * 0.5f * 0.7f - thumb * 0.5f, thumb}, {1, 1, 1, 0.35f}, textures_.white());
  }

  if (const InputField* f = e.field) {
    const float pad = std::max(2.f, r.size.y * 0.15f);
    const float px = r.size.y * 0.5f;
    // The width is held at 0 or more when the padding exceeds a narrow field.
    const RectTransform::Rect inner{{r.min.x + pad, r.min.y}, {std::max(0.f, r.size.x - 2 * pad), r.size.y}};
    glm::vec2 end;
    text(f->text(), px, inner, kFieldText, false, &end);
    // Placed one caret width after the text, so it does not touch the last letter.
    if (look.focused == e.object && look.caretVisible) {
      const float caretW = std::max(1.f, 2 * unit);
      quad({{end.x + caretW, end.y - px * 0.6f}, {caretW, px * 1.2f}}, kFieldText, textures_.white());
    }
  }

  if (const Text* t = e.text) {
    // The shadow goes first to lie under the text, and its alpha is multiplied by the text's, so
    // both fade together: 0.5 and 0.5 give 0.25.
    if (t->shadowColor.a > 0 && t->color.a > 0) {
      RectTransform::Rect shadowBox = r;
      shadowBox.min += t->shadowDistance * unit;
      text(t->text, e.fontPixels, shadowBox, {glm::vec3(t->shadowColor), t->shadowColor.a * t->color.a}, true);
    }
    text(t->text, e.fontPixels, r, t->color, true);
  }
}

}  // namespace kb
