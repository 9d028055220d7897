#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <glm/gtc/type_ptr.hpp>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/frame_builder.hpp"
#include "platform/render/gl_program.hpp"
#include "platform/render/gl_shadow.hpp"
#include "platform/render/gl_skinning.hpp"
#include "platform/render/gl_text_cache.hpp"
#include "platform/render/gl_textures.hpp"
#include "platform/render/gl_ui_painter.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/screen.hpp"

namespace kb {
namespace {

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uTiling;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
invariant gl_Position;  // the depth pre-pass and the lit pass must meet the same depths
void main() {
  vec4 local = vec4(aPos, 1.0);
  vec3 normal = aNormal;
#ifdef SKINNED
  mat4 skin = skinMatrix();
  local = skin * local;
  normal = mat3(skin) * normal;
#endif
  vec4 world = uModel * local;
  vWorld = world.xyz;
  vNormal = uNormalMatrix * normal;
  vUv = aUv * uTiling;
  gl_Position = uViewProjection * world;
}
)";

// Lighting and fog per pixel, written without branches: a software rasteriser runs every
// side of a branch for a block of pixels anyway, so each light costs the same whatever its
// kind, and each fog mode would cost all three. Every light goes through one formula:
// directional ones come as a local position of -direction with no fall-off (1 / range = 0)
// and an open cone. Point and spot lights fade as 1 / (1 + 25 (d/range)^2), windowed to
// reach zero at their range; spot cones soften between the inner and outer angle. Fog is
// min(linear ramp, exp2 of a polynomial in the distance), with the unused term set to 1.
const char* kLitFragment = R"(#version 330 core
#define MAX_LIGHTS 8
#define TILES_X 16
#define TILES 144
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uLit;                    // 1 lit, 0 unlit
uniform float uAlphaCutoff;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform uvec4 uLightTiles[TILES / 4];  // per screen tile: count in bits 0-3, then 3 bits a light
uniform vec2 uTileScale;               // tiles per target pixel
uniform vec4 uLightPos[MAX_LIGHTS];    // xyz position (or -direction), w 1 local, 0 directional
uniform vec4 uLightDir[MAX_LIGHTS];    // xyz direction of travel, w -cos(outer half angle), over cos inner - cos outer
uniform vec4 uLightColor[MAX_LIGHTS];  // rgb colour * intensity, w 1 / range (0 directional)
uniform int uShadowLight;              // the light the shadow map is drawn for, -1 none
uniform vec3 uFogColor;
uniform vec4 uFog;                     // linear a - b d; exp2(-(c d + e d^2))
out vec4 fragColor;
float spotShadow(vec3 world, vec3 n);
void main() {
  vec4 base = texture(uTexture, vUv) * uColor;
  if (base.a < uAlphaCutoff) discard;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 fromEye = vWorld - uCameraPos;
  float eyeDist = length(fromEye);
  vec3 toEye = -fromEye / max(eyeDist, 1e-6);
  float nde = dot(n, toEye);
  vec3 diffuse = uAmbient;
  vec3 specular = vec3(0.0);
  // The shadowed light's factor once per pixel, not inside the loop where every light
  // would pay for it. Its position comes as a uniform of its own: read from the light
  // array by an index, it would be gathered pixel by pixel.
  float shadow = 1.0;
  if (uShadowLight >= 0) shadow = spotShadow(vWorld, n);
  ivec2 cell = min(ivec2(gl_FragCoord.xy * uTileScale), ivec2(TILES_X - 1, TILES / TILES_X - 1));
  int tile = cell.y * TILES_X + cell.x;
  uint lights = uLightTiles[tile >> 2][tile & 3];
  int count = uLit > 0.5 ? int(lights & 15u) : 0;
  // Tested at the end: a software rasteriser runs a loop's body until no pixel of the
  // block is left in it, so a test at the top costs one more pass through the body with
  // every pixel masked off. A tile without lights passes once and adds nothing.
  int k = 0;
  do {
    int i = int((lights >> uint(4 + 3 * k)) & 7u);
    vec3 d = uLightPos[i].xyz - vWorld * uLightPos[i].w;
    float dist2 = max(dot(d, d), 1e-8);
    float inv = inversesqrt(dist2);
    vec3 l = d * inv;
    float t = dist2 * inv * uLightColor[i].w;
    float t2 = t * t;
    float w = clamp(1.0 - t2 * t2, 0.0, 1.0);
    float att = w * w / (1.0 + 25.0 * t2);
    // smoothstep(cos outer, cos inner, cos a) with the division done once a frame: the
    // direction comes scaled by 1 / (cos inner - cos outer) and w is -cos outer as much.
    float cone = clamp(dot(-l, uLightDir[i].xyz) + uLightDir[i].w, 0.0, 1.0);
    att *= cone * cone * (3.0 - 2.0 * cone);
    att *= mix(1.0, shadow, float(i == uShadowLight));
    att = k < count ? att : 0.0;
    float ndl = dot(n, l);
    // n . normalize(l + e) from dot products: |l + e|^2 = 2 + 2 l . e for unit l and e.
    float s = max((ndl + nde) * inversesqrt(max(2.0 + 2.0 * dot(l, toEye), 1e-8)), 0.0);
    s *= s; s *= s; s *= s; s *= s; s *= s;
    vec3 c = uLightColor[i].rgb * att;
    diffuse += c * max(ndl, 0.0);
    specular += c * (s * 0.15 * float(ndl > 0.0));
  } while (++k < count);
  vec3 color = mix(base.rgb, base.rgb * diffuse + specular, uLit) + uEmission;
  float f = min(clamp(uFog.x - uFog.y * eyeDist, 0.0, 1.0), exp2(-(uFog.z + uFog.w * eyeDist) * eyeDist));
  fragColor = vec4(mix(uFogColor, color, f), base.a);
}
)";

// The depth pre-pass: the lit pass's vertex shader, no colour.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0, skinVbo = 0;
  GLsizei count = 0;
};

GpuMesh upload(const MeshData& m) {
  GpuMesh g;
  g.count = static_cast<GLsizei>(m.indices.size());
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  if (m.skinned()) uploadSkinAttributes(m, g.skinVbo);
  glBindVertexArray(0);
  return g;
}

// The shader's fog factor is min(clamp(a - b d), exp2(-(c + e d) d)) for a distance d: the
// linear ramp in a and b, the exponential ones in c and e, the other term left at 1.
glm::vec4 fogTerms(const FogItem& fog) {
  constexpr float kLog2e = 1.4426950408889634f;
  switch (fog.mode) {
    case FogItem::Mode::Linear: {
      const float span = fog.end - fog.start;
      return {fog.end / span, 1.f / span, 0, 0};
    }
    case FogItem::Mode::Exponential: return {1, 0, fog.density * kLog2e, 0};
    case FogItem::Mode::ExponentialSquared: return {1, 0, 0, fog.density * fog.density * kLog2e};
    case FogItem::Mode::None: break;
  }
  return {1, 0, 0, 0};
}

void release(GpuMesh& g) {
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ibo);
  if (g.skinVbo) glDeleteBuffers(1, &g.skinVbo);
  glDeleteVertexArrays(1, &g.vao);
  g = GpuMesh{};
}

// While a loading cover hides the scene, each frame spends about this much getting the
// scene ready (uploads, first draws of each shader state) before the cover lifts.
constexpr std::chrono::microseconds kPrepareBudget{1500};

// A colour texture and a depth buffer to draw the scene into.
struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  glm::ivec2 size{0};

  void make(const glm::ivec2& s) {
    release();
    size = s;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.x, s.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, s.x, s.y);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::error("GL renderer: the " + std::to_string(s.x) + "x" + std::to_string(s.y) + " render target is incomplete");
  }

  void release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (color) glDeleteTextures(1, &color);
    fbo = depth = color = 0;
    size = glm::ivec2(0);
  }
};

class GlRenderer : public Renderer {
 public:
  explicit GlRenderer(Resources& resources) : assets_(resources), builder_(assets_), ui_(textures_, texts_, assets_) {}

  ~GlRenderer() override {
    for (auto& [mesh, g] : meshes_) release(g);
    for (auto& [mesh, g] : batches_) release(g);
    target_.release();
    warmTarget_.release();
  }

  bool init() {
    std::string error;
    // Skinned meshes draw with their own variant of the lit program, so that the others
    // pay nothing for skinning. Both sample the spot light's shadow map.
    const std::string litFragment = std::string(kLitFragment) + GlShadow::fragmentSource();
    if (!lit_.build(kLitVertex, litFragment.c_str(), &error) ||
        !skinned_.build(skinnedShaderVariant(kLitVertex).c_str(), litFragment.c_str(), &error) ||
        !depthOnly_.build(kLitVertex, kDepthFragment, &error) || !ui_.init(&error) ||
        !shadow_.init(&error)) {
      Log::error("GL renderer: shaders failed to build: " + error);
      return false;
    }
    us_ = lookup(skinned_);
    us_.joints = skinned_.uniform("uJoints");
    glUseProgram(skinned_.id());
    glUniform1i(skinned_.uniform("uTexture"), 0);
    shadow_.attach(skinned_, 1);
    u_ = lookup(lit_);
    depthModel_ = depthOnly_.uniform("uModel");
    depthViewProjection_ = depthOnly_.uniform("uViewProjection");
    glUseProgram(lit_.id());
    glUniform1i(lit_.uniform("uTexture"), 0);
    shadow_.attach(lit_, 1);
    return true;
  }

  void render(Engine& engine, UiLayout& ui, const UiLook& look, const glm::ivec2& window) override {
    stats_ = RenderStats{};
    const std::uint64_t uploadsBefore = uploads();
    const glm::vec2 screen = screenSize(engine.device());
    const glm::ivec2 target = glm::clamp(glm::ivec2(glm::round(screen)), glm::ivec2(1), glm::ivec2(8192));
    const ScreenPlacement placement = ScreenPlacement::fit(window, glm::vec2(target));
    const glm::ivec2 scene = glm::clamp(glm::ivec2(glm::round(glm::vec2(target) * sceneScale_)), glm::ivec2(1), target);
    stats_.target = scene;

    // The UI is laid out first: a loading cover over the whole screen hides the scene,
    // which is then not drawn at all.
    ui_.setPlacement(placement);
    ui.build(engine, [this](const std::string& s, float px, float wrap) { return ui_.measure(s, px, wrap); });
    const int cover = GlUiPainter::coveringElement(ui, glm::vec2(target));

    // Behind a cover the scene is got ready instead, what the camera cannot see yet too
    // (the view usually moves when the cover lifts).
    builder_.setGatherHidden(cover >= 0);
    const RenderFrame& frame = builder_.build(engine, static_cast<float>(target.x) / static_cast<float>(target.y));
    // Not in the cover's first frame, which is usually the one that loaded the scene.
    coveredFrames_ = cover >= 0 ? coveredFrames_ + 1 : 0;
    if (coveredFrames_ > 1) {
      const auto deadline = std::chrono::steady_clock::now() + kPrepareBudget;
      if (frame.hasCamera) prepare(frame, scene, deadline);
      ui_.prepare(ui, look, static_cast<std::size_t>(cover), deadline);
    }
    const glm::ivec2 a(placement.origin), b(placement.origin + placement.size);
    if (cover < 0) {
      stats_.shadowDrawCalls = drawShadow(frame);
      ensureTarget(scene);
      glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
      glViewport(0, 0, scene.x, scene.y);
      glClearColor(frame.background.r, frame.background.g, frame.background.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      if (frame.hasCamera) drawScene(frame);
    }

    // The scene scaled up with hard pixel edges, the rest of the window black.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, window.x, window.y);
    if (a != glm::ivec2(0) || b != window) {  // bars beside the picture
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    if (cover >= 0 && target_.fbo && !scaledBlitWarmed_) {
      // A blit that scales is drawn by a shader the rasteriser compiles at its first use,
      // which would otherwise be the frame the render scale first comes down in: one here,
      // into pixels the cover's clear replaces.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
      glBlitFramebuffer(0, 0, 1, 1, a.x, a.y, a.x + 2, a.y + 2, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      scaledBlitWarmed_ = true;
    }
    if (cover < 0) {
      ui_.warmUnderPicture(window);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
      glBlitFramebuffer(0, 0, scene.x, scene.y, a.x, a.y, b.x, b.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    stats_.drawCalls = stats_.sceneDrawCalls + stats_.shadowDrawCalls +
                       ui_.draw(ui, look, window, cover < 0 ? 0 : static_cast<std::size_t>(cover), cover >= 0);
    texts_.endFrame();
    stats_.uploads = static_cast<int>(uploads() - uploadsBefore);
    window_ = window;
  }

  // Reads the default framebuffer at the size of the last render(), bottom row first as GL returns
  // it. Before the first render() that size is 0 and the image comes back empty.
  ImageData capture() override {
    ImageData image;
    if (window_.x <= 0 || window_.y <= 0) return image;
    image.width = window_.x;
    image.height = window_.y;
    image.rgba.resize(static_cast<std::size_t>(window_.x) * static_cast<std::size_t>(window_.y) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, window_.x, window_.y, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // Blending leaves varying alpha in the window, so bytes 3, 7, 11 and so on are forced opaque.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
  }

  const RenderStats& stats() const override { return stats_; }
  void setSceneScale(float scale) override { sceneScale_ = std::clamp(scale, 1e-3f, 1.f); }

 private:
  struct Uniforms {
    GLint model, viewProjection, normalMatrix, tiling, color, emission, lit, alphaCutoff, ambient, cameraPos;
    GLint lightTiles, tileScale, lightPos, lightDir, lightColor, fogColor, fog;
    GLint joints = -1;  // the skinned variant's joint matrices
  };

  static Uniforms lookup(const GlProgram& p) {
    Uniforms u{};
    u.model = p.uniform("uModel");
    u.viewProjection = p.uniform("uViewProjection");
    u.normalMatrix = p.uniform("uNormalMatrix");
    u.tiling = p.uniform("uTiling");
    u.color = p.uniform("uColor");
    u.emission = p.uniform("uEmission");
    u.lit = p.uniform("uLit");
    u.alphaCutoff = p.uniform("uAlphaCutoff");
    u.ambient = p.uniform("uAmbient");
    u.cameraPos = p.uniform("uCameraPos");
    u.lightTiles = p.uniform("uLightTiles");
    u.tileScale = p.uniform("uTileScale");
    u.lightPos = p.uniform("uLightPos");
    u.lightDir = p.uniform("uLightDir");
    u.lightColor = p.uniform("uLightColor");
    u.fogColor = p.uniform("uFogColor");
    u.fog = p.uniform("uFog");
    return u;
  }

  void ensureTarget(const glm::ivec2& size) {
    if (!target_.fbo || size != target_.size) target_.make(size);
  }

  // The shadow map of the frame's shadowed light, its casters drawn from their uploads.
  int drawShadow(const RenderFrame& f) {
    return shadow_.render(f, [this](const MeshData* m) {
      const GpuMesh& g = gpu(m);
      return GlShadow::Mesh{g.vao, g.count, g.skinVbo != 0};
    });
  }

  const GpuMesh& gpu(const MeshData* mesh) {
    auto it = meshes_.find(mesh);
    if (it == meshes_.end()) {
      it = meshes_.emplace(mesh, upload(*mesh)).first;
      ++meshUploads_;
    }
    return it->second;
  }

  // Meshes, static batches, textures and texts sent to GL so far.
  std::uint64_t uploads() const { return meshUploads_ + textures_.uploads() + texts_.uploads(); }

  // The frame's static batches, all of them, or while `late()` is false (the rest on a
  // later call). False when some are still to come.
  template <class Late = bool (*)()>
  bool uploadBatches(const RenderFrame& f, Late late = [] { return false; }) {
    if (f.staticGeneration == batchGeneration_) return true;
    if (f.staticGeneration != batchesFilling_) {
      for (auto& [mesh, g] : batches_) release(g);
      batches_.clear();
      batchesFilling_ = f.staticGeneration;
    }
    while (batches_.size() < f.staticBatches->size()) {
      if (late()) return false;
      const MeshData* mesh = (*f.staticBatches)[batches_.size()].mesh;
      batches_.emplace_back(mesh, upload(*mesh));
      ++meshUploads_;
    }
    batchGeneration_ = f.staticGeneration;
    return true;
  }

  // The scene's first visible frame should cost what the ones after it do. Software
  // rasterisers compile a shader for each program and pipeline state (blending, depth
  // test, texture formats and filters) at its first draw, and uploads copy every vertex;
  // so while a cover hides the scene, each frame does some of that until `deadline`: the
  // render target, the static batches, the meshes and textures of every draw (in view or
  // not), a shadow map, then each draw of a program, pass and texture not drawn before,
  // into a tiny target of the same formats. What the player sees is not touched.
  void prepare(const RenderFrame& f, const glm::ivec2& scene, std::chrono::steady_clock::time_point deadline) {
    auto late = [&] { return std::chrono::steady_clock::now() > deadline; };
    ensureTarget(scene);
    if (!uploadBatches(f, late)) return;
    for (const auto* list : {f.staticBatches, &f.opaque, &f.blended, &f.hiddenOpaque, &f.hiddenBlended, &f.shadow.casters})
      for (const DrawItem& item : *list) {
        if (late()) return;
        if (list != f.staticBatches) gpu(item.mesh);
        textures_.get(item.material.image);
      }
    if (f.shadow.light >= 0 && f.shadow.mapSize > 0) {
      bool plain = false, skinned = false;
      for (const DrawItem& item : f.shadow.casters) (item.jointOffset >= 0 && gpu(item.mesh).skinVbo ? skinned : plain) = true;
      const std::tuple<int, int, GLuint> keys[] = {{kShadowPass, 0, 0}, {kShadowPass, 1, 0}};
      if ((plain && !warmed_.count(keys[0])) || (skinned && !warmed_.count(keys[1]))) {
        drawShadow(f);
        if (plain) warmed_.insert(keys[0]);
        if (skinned) warmed_.insert(keys[1]);
        if (late()) return;
      }
    }
    if (!warmTarget_.fbo) warmTarget_.make(glm::ivec2(4));
    glBindFramebuffer(GL_FRAMEBUFFER, warmTarget_.fbo);
    glViewport(0, 0, warmTarget_.size.x, warmTarget_.size.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const RenderStats stats = stats_;
    warmDeadline_ = deadline;
    warming_ = true;
    drawScene(f);
    warming_ = false;
    stats_ = stats;
  }

  // While warming: whether to draw this item, one of a kind (pass, skinned or not,
  // texture) not drawn before, until the deadline.
  bool admit(int pass, const DrawItem& item, const GpuMesh& g) {
    if (!warming_) return true;
    const bool skinned = item.jointOffset >= 0 && g.skinVbo;
    const std::tuple<int, int, GLuint> key{pass, skinned ? 1 : 0, pass == kDepthPass ? 0 : textures_.get(item.material.image)};
    if (warmed_.count(key) || std::chrono::steady_clock::now() > warmDeadline_) return false;
    warmed_.insert(key);
    return true;
  }

  void setFrameUniforms(const RenderFrame& f) {
    if (!f.jointMatrices.empty()) {
      glUseProgram(skinned_.id());
      setFrameUniforms(f, us_);
      shadow_.bindForLit(f, skinned_);
    }
    glUseProgram(lit_.id());
    program_ = &lit_;
    setFrameUniforms(f, u_);
    shadow_.bindForLit(f, lit_);
  }

  // `u_` names the locations of the program in use: the plain one's (the member) or the
  // skinned variant's.
  void setFrameUniforms(const RenderFrame& f, const Uniforms& u_) {
    const glm::mat4 vp = f.projection * f.view;
    glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, glm::value_ptr(vp));
    glUniform3fv(u_.ambient, 1, glm::value_ptr(f.ambient));
    glUniform3fv(u_.cameraPos, 1, glm::value_ptr(f.cameraPosition));
    glm::vec4 pos[RenderFrame::kMaxLights], dir[RenderFrame::kMaxLights], col[RenderFrame::kMaxLights];
    const auto n = static_cast<GLsizei>(f.lights.size());
    for (std::size_t i = 0; i < f.lights.size(); ++i) {
      const LightItem& l = f.lights[i];
      const bool directional = l.kind == LightItem::Kind::Directional;
      pos[i] = directional ? glm::vec4(-l.direction, 0) : glm::vec4(l.position, 1);
      // A point or directional light's cone is open: cos outer -2 and inner -1 let every
      // direction through.
      const bool spot = l.kind == LightItem::Kind::Spot;
      const float outer = spot ? l.cosOuter : -2.f, inner = spot ? l.cosInner : -1.f;
      const float scale = inner > outer ? 1.f / (inner - outer) : 1e6f;
      dir[i] = glm::vec4(l.direction * scale, -outer * scale);
      col[i] = glm::vec4(l.color, directional ? 0.f : 1.f / l.range);
    }
    static_assert(LightTiles::kTilesX == 16 && LightTiles::kTilesX * LightTiles::kTilesY == 144, "as the shader's TILES");
    glUniform4uiv(u_.lightTiles, static_cast<GLsizei>(f.lightTiles.packed.size() / 4), f.lightTiles.packed.data());
    glUniform2f(u_.tileScale, static_cast<float>(LightTiles::kTilesX) / static_cast<float>(target_.size.x),
                static_cast<float>(LightTiles::kTilesY) / static_cast<float>(target_.size.y));
    if (n > 0) {
      glUniform4fv(u_.lightPos, n, glm::value_ptr(pos[0]));
      glUniform4fv(u_.lightDir, n, glm::value_ptr(dir[0]));
      glUniform4fv(u_.lightColor, n, glm::value_ptr(col[0]));
    }
    glUniform3fv(u_.fogColor, 1, glm::value_ptr(f.fog.color));
    glUniform4fv(u_.fog, 1, glm::value_ptr(fogTerms(f.fog)));
  }

  void draw(const DrawItem& item, const GpuMesh& g) {
    const bool skinned = item.jointOffset >= 0 && g.skinVbo && frame_;
    GlProgram& program = skinned ? skinned_ : lit_;
    if (program_ != &program) {
      glUseProgram(program.id());
      program_ = &program;
    }
    const Uniforms& u_ = skinned ? us_ : this->u_;  // as in setFrameUniforms
    if (skinned)
      glUniformMatrix4fv(u_.joints, item.jointCount, GL_FALSE,
                         glm::value_ptr(frame_->jointMatrices[static_cast<std::size_t>(item.jointOffset)]));
    const SurfaceMaterial& m = item.material;
    glUniformMatrix4fv(u_.model, 1, GL_FALSE, glm::value_ptr(item.model));
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix3fv(u_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform2fv(u_.tiling, 1, glm::value_ptr(m.tiling));
    glUniform4fv(u_.color, 1, glm::value_ptr(m.color));
    glUniform3fv(u_.emission, 1, glm::value_ptr(m.emission));
    glUniform1f(u_.lit, m.unlit ? 0.f : 1.f);
    glUniform1f(u_.alphaCutoff, m.alphaCutoff);
    glBindTexture(GL_TEXTURE_2D, textures_.get(m.image));
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.sceneDrawCalls;
    stats_.triangles += g.count / 3;
  }

  // Draws the frame into the bound target; while warming (prepare()), only the draws
  // admit() lets through, out-of-view ones too.
  void drawScene(const RenderFrame& f) {
    uploadBatches(f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors the engine's left-handed space, so fronts wind clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    frame_ = &f;
    // Depths first, so the lit pass shades each pixel once: software rasterisers pay per
    // shaded pixel, and the depth-only pass costs a fraction of one lit one.
    {
      glUseProgram(depthOnly_.id());
      const glm::mat4 vp = f.projection * f.view;
      glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, glm::value_ptr(vp));
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      auto depthOnly = [&](const DrawItem& item, const GpuMesh& g) {
        // Cut-out holes are known only to the lit pass, and posed vertices only to the
        // skinned program: those draws write their own depths there.
        if (item.material.alphaCutoff > 0 || (item.jointOffset >= 0 && g.skinVbo)) return;
        if (!admit(kDepthPass, item, g)) return;
        glUniformMatrix4fv(depthModel_, 1, GL_FALSE, glm::value_ptr(item.model));
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
      };
      for (std::size_t i = 0; i < f.staticBatches->size(); ++i) depthOnly((*f.staticBatches)[i], batches_[i].second);
      for (const DrawItem& item : f.opaque) depthOnly(item, gpu(item.mesh));
      if (warming_)
        for (const DrawItem& item : f.hiddenOpaque) depthOnly(item, gpu(item.mesh));
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glDepthFunc(GL_LEQUAL);
    }
    setFrameUniforms(f);
    auto lit = [&](int pass, const DrawItem& item, const GpuMesh& g) {
      if (admit(pass, item, g)) draw(item, g);
    };
    for (std::size_t i = 0; i < f.staticBatches->size(); ++i) lit(kLitPass, (*f.staticBatches)[i], batches_[i].second);
    for (const DrawItem& item : f.opaque) lit(kLitPass, item, gpu(item.mesh));
    if (warming_)
      for (const DrawItem& item : f.hiddenOpaque) lit(kLitPass, item, gpu(item.mesh));
    stats_.staticBatches = static_cast<int>(f.staticBatches->size());
    if (!f.blended.empty() || (warming_ && !f.hiddenBlended.empty())) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      // Billboards and see-through surfaces show from both sides.
      glDisable(GL_CULL_FACE);
      for (const DrawItem& item : f.blended) lit(kBlendedPass, item, gpu(item.mesh));
      if (warming_)
        for (const DrawItem& item : f.hiddenBlended) lit(kBlendedPass, item, gpu(item.mesh));
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    frame_ = nullptr;
  }

  RenderAssets assets_;
  FrameBuilder builder_;
  GlTextures textures_;
  GlTextCache texts_;
  GlUiPainter ui_;
  GlProgram lit_;
  GlProgram skinned_;
  GlProgram depthOnly_;
  GLint depthModel_ = -1, depthViewProjection_ = -1;
  GlShadow shadow_;
  Uniforms u_{};
  Uniforms us_{};  // of the skinned variant
  const GlProgram* program_ = nullptr;  // in use while the scene is drawn
  const RenderFrame* frame_ = nullptr;
  std::unordered_map<const MeshData*, GpuMesh> meshes_;
  std::vector<std::pair<const MeshData*, GpuMesh>> batches_;
  std::uint64_t batchGeneration_ = 0;  // of the batches uploaded, all of them
  std::uint64_t batchesFilling_ = 0;   // of those in batches_, maybe not all yet
  std::uint64_t meshUploads_ = 0;
  Target target_;
  // Getting a scene ready behind a cover: the kinds of draw done once (pass, skinned,
  // texture), into a target of four pixels.
  static constexpr int kDepthPass = 0, kLitPass = 1, kBlendedPass = 2, kShadowPass = 3;
  std::set<std::tuple<int, int, GLuint>> warmed_;
  Target warmTarget_;
  bool warming_ = false;
  int coveredFrames_ = 0;  // in a row, this one included
  bool scaledBlitWarmed_ = false;
  std::chrono::steady_clock::time_point warmDeadline_;
  glm::ivec2 window_{0};
  RenderStats stats_;
  float sceneScale_ = 1;
};

}  // namespace

// Null when the shaders fail to build. The renderer is then destroyed half set up, which works
// because GL names not yet created are still 0.
std::unique_ptr<Renderer> createGlRenderer(Resources& resources) {
  auto renderer = std::make_unique<GlRenderer>(resources);
  if (!renderer->init()) return nullptr;
  return renderer;
}

}  // namespace kb
