#pragma once
#include <epoxy/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/render/gl_program.hpp"
#include "platform/render/render_frame.hpp"

namespace kb {

/// The spot light's shadow map: a square depth texture drawn from the light each frame
/// before the scene, and what the lit shader needs to sample it (hardware depth compare,
/// four taps a texel apart for soft shadows, the same four on the point for hard ones).
///
/// The lit fragment shader declares `float spotShadow(vec3 world, vec3 normal)` and appends
/// `fragmentSource()`, which defines it (with the light's position as a uniform of its
/// own); it multiplies the shadow light's contribution by it (1 lit, 0 in shadow). Needs a
/// current GL context throughout.
class GlShadow {
 public:
  /// A mesh as uploaded by the renderer.
  struct Mesh {
    GLuint vao = 0;
    GLsizei count = 0;
    bool skinned = false;  // has joints and weights at attributes 3 and 4
  };
  using MeshLookup = std::function<Mesh(const MeshData*)>;

  GlShadow() = default;
  ~GlShadow();
  GlShadow(const GlShadow&) = delete;
  GlShadow& operator=(const GlShadow&) = delete;

  /// The GLSL that defines spotShadow() and its uniforms, for the end of the lit shader.
  static const char* fragmentSource();

  /// Builds the depth-only programs (plain and skinned); false with `error` set on failure.
  bool init(std::string* error);
  /// Looks up the sampling uniforms in a lit program (after it is linked; the plain one and
  /// its skinned variant each) and points its shadow sampler at texture unit `unit`.
  void attach(const GlProgram& lit, int unit);

  /// Draws the frame's casters into the map (sized to the frame's request) and returns the
  /// number of draws; 0 when the frame has no shadow light. Leaves the depth map's
  /// framebuffer bound: the caller binds its own target afterwards.
  int render(const RenderFrame& frame, const MeshLookup& meshes);
  /// Sets an attached lit program's shadow uniforms for the frame last rendered and binds
  /// the map to its unit (`lit` must be in use). The active texture unit is left at 0.
  void bindForLit(const RenderFrame& frame, const GlProgram& lit) const;

 private:
  void ensureMap(int size);
  void release();

  struct Sampling {
    GLuint program = 0;
    GLint light = -1, matrix = -1, params = -1, lightPos = -1;
  };

  GlProgram depth_, skinnedDepth_;
  GLint mvp_ = -1, skinnedMvp_ = -1, joints_ = -1;
  GLuint fbo_ = 0, map_ = 0;
  int size_ = 0;
  bool drawn_ = false;
  int unit_ = 1;
  std::vector<Sampling> lit_;
};

}  // namespace kb
