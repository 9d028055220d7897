/*
 * Rasterises strings with SDL_ttf and keeps the results as GL textures. get() looks up the text,
 * pixel size and wrap width, and on a miss renders, measures and uploads the text with a font that
 * font() opens once per size. Each hit stamps the entry with frame_, and endFrame() advances that
 * counter and frees entries whose stamp is too old. It should be called once per frame, or nothing
 * is freed before the destructor.
 */
#include "platform/render/gl_text_cache.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/log.hpp"

namespace kb {
namespace {

constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};
constexpr std::uint64_t kKeepFrames = 300;

}  // namespace

GlTextCache::GlTextCache() {
  // TTF_Init counts its callers, so each cache pairs one with its TTF_Quit.
  if (TTF_Init() != 0) {
    Log::warning(std::string("text rendering unavailable: ") + TTF_GetError());
    return;
  }
  // Set before the font search, so the destructor calls TTF_Quit even when no font file was found.
  initialised_ = true;
  for (const char* f : kFontFiles)
    if (std::filesystem::exists(f)) {
      fontPath_ = f;
      break;
    }
  if (fontPath_.empty()) {
    Log::warning("text rendering unavailable: DejaVuSans.ttf not found (install fonts-dejavu-core)");
    return;
  }
  ready_ = true;
}

// Fonts are closed before TTF_Quit, and deleting the textures needs the GL context still current.
GlTextCache::~GlTextCache() {
  for (auto& [key, e] : entries_) glDeleteTextures(1, &e.texture);
  for (auto& [size, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (initialised_) TTF_Quit();
}

// A failed open is stored as null, so the file is not tried again for that size.
TTF_Font* GlTextCache::font(int pixelSize) {
  if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
  if (f) TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
  fonts_[pixelSize] = f;
  return f;
}

// The returned pointer stays good until endFrame() erases the entry, as a std::map does not move
// its nodes on insertion. Arguments are clamped before the key is built, so sizes 0 and 1 share an
// entry.
const GlTextCache::Entry* GlTextCache::get(const std::string& text, int pixelSize, int wrapWidth) {
  if (!ready_ || text.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  wrapWidth = std::max(wrapWidth, 0);
  auto key = std::make_tuple(text, pixelSize, wrapWidth);
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* f = font(pixelSize);
  if (!f) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrapWidth))
                                       : TTF_RenderUTF8_Blended(f, text.c_str(), white);
  if (!surface) return nullptr;
  // SDL_ttf gives ARGB8888; GL_RGBA wants the bytes in R, G, B, A order.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return nullptr;
  Entry e;
  e.size = {rgba->w, rgba->h};
  // The starting values describe an empty range, so a text without visible pixels ends with an ink
  // width of 0. Ink in columns 5 to 20 gives inkLeft 5 and inkWidth 16.
  int left = rgba->w, right = -1;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      if (row[x * 4 + 3] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  }
  e.inkLeft = right >= left ? left : 0;
  e.inkWidth = right >= left ? right - left + 1 : 0;
  e.lastUsed = frame_;
  // A side of a power of two gets a clear texel more (texts are drawn texel for pixel, so
  // nothing of it shows).
  auto stored = [](int n) { return (n & (n - 1)) != 0 ? n : n == 1 ? 3 : n + 1; };
  // 64 becomes 65 and 65 stays; 1 becomes 3 because 2 is a power of two again.
  const glm::ivec2 texels(stored(rgba->w), stored(rgba->h));
  e.uvScale = glm::vec2(e.size) / glm::vec2(texels);
  e.texture = newTexture();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (texels == e.size) {
    // Row length counts pixels while the pitch counts bytes, at 4 bytes each.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  } else {
    // Filling the whole texture first makes the added row or column transparent; its content would
    // otherwise be undefined.
    const std::vector<Uint8> clear(static_cast<std::size_t>(texels.x) * static_cast<std::size_t>(texels.y) * 4, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texels.x, texels.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, rgba->w, rgba->h, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  }
  // Put back because GlTextures::get() uploads without setting the row length.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  SDL_FreeSurface(rgba);
  ++uploads_;
  return &entries_.emplace(std::move(key), e).first->second;
}

GLuint GlTextCache::newTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

void GlTextCache::endFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // An entry last used in frame 10 goes when frame_ reaches 311.
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      glDeleteTextures(1, &it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kb
