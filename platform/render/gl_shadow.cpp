/*
 * Draws a frame's shadow casters into a depth texture as the light sees them, then gives lit
 * programs what they need to compare against it. init() builds the depth programs and a
 * placeholder map, and attach() records the uniform locations of each lit program. Per frame,
 * render() must run before bindForLit(): it sizes and fills the map and sets drawn_, from which
 * bindForLit() decides between a real light index and -1. Both work from size_, which ensureMap()
 * keeps equal to the allocated texture's side.
 */
#include "platform/render/gl_shadow.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/log.hpp"
#include "platform/render/gl_skinning.hpp"

namespace kb {
namespace {

// Compiled twice: as it stands for plain meshes, and through skinnedShaderVariant(), which defines
// SKINNED and skinMatrix(). That function inserts its text after the first newline, so the
// #version directive has to stay alone on the first line.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() {
  vec4 local = vec4(aPos, 1.0);
#ifdef SKINNED
  local = skinMatrix() * local;
#endif
  gl_Position = uMvp * local;
}
)";

// Nothing is output because the framebuffer has no colour attachment; the depth the rasteriser
// writes is the whole result.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The point is pushed out along its normal by about a texel's footprint at its distance
// (more where the light grazes the surface) before it is looked up; with the slope-scaled
// offset the map is drawn with, that keeps lit ground free of acne while a box's shadow
// still starts at its foot. Outside the map the light is not shadowed.
const char* kSample = R"(
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;    // world to the map's texture coordinates and depth
uniform vec3 uShadowParams;    // x: texel size per metre of distance, y: 1 soft, z: texel size in the map
uniform vec3 uShadowLightPos;
float spotShadow(vec3 world, vec3 n) {
  vec3 toLight = uShadowLightPos - world;
  float dist = length(toLight);
  float ndl = clamp(dot(n, toLight) / max(dist, 1e-6), 0.0, 1.0);
  vec3 p = world + n * (uShadowParams.x * dist * (2.0 - ndl));
  vec4 s = uShadowMatrix * vec4(p, 1.0);
  if (s.w <= 0.0) return 1.0;
  vec3 c = s.xyz / s.w;
  if (any(lessThan(c, vec3(0.0))) || any(greaterThan(c, vec3(1.0)))) return 1.0;
  // Four taps a texel apart for soft shadows, four on the point for hard ones: a software
  // rasteriser without branches would take a hard tap besides the four soft ones.
  float t = uShadowParams.z * uShadowParams.y;
  return 0.25 * (texture(uShadowMap, c + vec3(-t, -t, 0.0)) + texture(uShadowMap, c + vec3(t, -t, 0.0)) +
                 texture(uShadowMap, c + vec3(-t, t, 0.0)) + texture(uShadowMap, c + vec3(t, t, 0.0)));
}
)";

// Clip space to texture space: [-1, 1] to [0, 1] in x, y and depth.
const glm::mat4 kBias = glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));

}  // namespace

GlShadow::~GlShadow() { release(); }

const char* GlShadow::fragmentSource() { return kSample; }

// Uniform locations belong to one program, so uMvp is looked up in both. On success the map's
// framebuffer is left bound by ensureMap().
bool GlShadow::init(std::string* error) {
  if (!depth_.build(kDepthVertex, kDepthFragment, error) ||
      !skinnedDepth_.build(skinnedShaderVariant(kDepthVertex).c_str(), kDepthFragment, error))
    return false;
  mvp_ = depth_.uniform("uMvp");
  skinnedMvp_ = skinnedDepth_.uniform("uMvp");
  joints_ = skinnedDepth_.uniform("uJoints");
  // A 1x1 map until a light asks, so the lit shader's sampler never reads an empty unit.
  ensureMap(1);
  return true;
}

// Leaves the lit program in use, since glUniform1i acts on the current program. There is one unit_
// for all attached programs, and bindForLit() binds the map there, so each call should pass the
// same unit.
void GlShadow::attach(const GlProgram& lit, int unit) {
  unit_ = unit;
  glUseProgram(lit.id());
  glUniform1i(lit.uniform("uShadowMap"), unit);
  Sampling u;
  u.program = lit.id();
  u.light = lit.uniform("uShadowLight");
  u.matrix = lit.uniform("uShadowMatrix");
  u.params = lit.uniform("uShadowParams");
  u.lightPos = lit.uniform("uShadowLightPos");
  // Uniforms start at 0 after linking, which would name the first light; -1 means no light is
  // shadowed until bindForLit() says otherwise.
  glUniform1i(u.light, -1);
  lit_.push_back(u);
}

// Returns at once, without binding anything, when the map already has this size. Otherwise texture
// and framebuffer are both made anew and left bound.
void GlShadow::ensureMap(int size) {
  if (map_ && size == size_) return;
  release();
  size_ = size;
  glGenTextures(1, &map_);
  glBindTexture(GL_TEXTURE_2D, map_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // With the comparison mode set below, a linear tap can blend the results of neighbouring depth
  // comparisons instead of blending depths.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A sampler2DShadow has defined results only with this mode on. LEQUAL yields 1 (lit) where the
  // point is no farther from the light than the stored depth.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map_, 0);
  // With no colour attachment, a draw or read buffer that names one could make the framebuffer
  // incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::error("GL renderer: the " + std::to_string(size) + "x" + std::to_string(size) + " shadow map is incomplete");
  // An empty map reads as lit everywhere.
  glDepthMask(GL_TRUE);
  // 1 is the farthest depth, so LEQUAL passes for any looked-up point. render() clears without
  // setting this value again.
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
}

// Zeroing the names and size_ makes a second call harmless and the next ensureMap() allocate
// afresh.
void GlShadow::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (map_) glDeleteTextures(1, &map_);
  fbo_ = map_ = 0;
  size_ = 0;
}

int GlShadow::render(const RenderFrame& frame, const MeshLookup& meshes) {
  // Reset before the early return, so a frame without a shadow light does not sample the map of an
  // earlier one.
  drawn_ = false;
  const ShadowItem& s = frame.shadow;
  if (!frame.hasCamera || s.light < 0 || s.mapSize <= 0) return 0;
  ensureMap(s.mapSize);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // The viewport stays at the map's size afterwards, so the caller has to set its own along with
  // its target.
  glViewport(0, 0, size_, size_);
  // A scissor left on would limit the clear as well as the draws.
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both sides: planes and open shapes cast too. The slope-scaled offset keeps surfaces
  // the light grazes from shadowing themselves.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // The offset is twice the polygon's depth slope plus four of the smallest depth steps, pushing
  // stored depths away from the light.
  glPolygonOffset(2.0f, 4.0f);
  const GlProgram* program = nullptr;
  int draws = 0;
  for (const DrawItem& item : s.casters) {
    const Mesh m = meshes(item.mesh);
    if (!m.vao || m.count == 0) continue;
    // The item's whole joint range must lie inside jointMatrices: offset 10 with 5 joints needs at
    // least 15 matrices. Failing that, the mesh is drawn unskinned by the plain program.
    const bool skinned = m.skinned && item.jointOffset >= 0 &&
                         static_cast<std::size_t>(item.jointOffset + item.jointCount) <= frame.jointMatrices.size();
    const GlProgram& wanted = skinned ? skinnedDepth_ : depth_;
    if (program != &wanted) {
      glUseProgram(wanted.id());
      program = &wanted;
    }
    if (skinned)
      glUniformMatrix4fv(joints_, item.jointCount, GL_FALSE,
                         glm::value_ptr(frame.jointMatrices[static_cast<std::size_t>(item.jointOffset)]));
    const glm::mat4 mvp = s.viewProjection * item.model;
    glUniformMatrix4fv(skinned ? skinnedMvp_ : mvp_, 1, GL_FALSE, glm::value_ptr(mvp));
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    ++draws;
  }
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Set even if no caster was drawn: the cleared map then reads as lit.
  drawn_ = true;
  return draws;
}

// A program that was never attached is left untouched. For an attached one the map is bound even
// when shadows are off, so its sampler has a depth texture.
void GlShadow::bindForLit(const RenderFrame& frame, const GlProgram& lit) const {
  const Sampling* u = nullptr;
  for (const Sampling& candidate : lit_)
    if (candidate.program == lit.id()) u = &candidate;
  if (!u) return;
  const ShadowItem& s = frame.shadow;
  // The light index is checked against the frame's lights because the position is read through it
  // below.
  const bool on = drawn_ && s.light >= 0 && static_cast<std::size_t>(s.light) < frame.lights.size();
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit_));
  glBindTexture(GL_TEXTURE_2D, map_);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(u->light, on ? s.light : -1);
  if (!on) return;
  // The bias comes last, on clip coordinates; the shader divides by w after it.
  const glm::mat4 m = kBias * s.viewProjection;
  glUniformMatrix4fv(u->matrix, 1, GL_FALSE, glm::value_ptr(m));
  const float texel = 1.f / static_cast<float>(size_);
  // At distance d the map spans 2 * d * tanHalfAngle, so one texel covers 2 * tanHalfAngle / size_
  // per metre. With 0.5 and a 1000 texel map that is 0.001, or 1 cm at 10 m.
  glUniform3f(u->params, 2.f * s.tanHalfAngle * texel, s.soft ? 1.f : 0.f, texel);
  glUniform3fv(u->lightPos, 1, glm::value_ptr(frame.lights[static_cast<std::size_t>(s.light)].position));
}

}  // namespace kb
