#pragma once
#include <epoxy/gl.h>
#include <string>

namespace kb {

/// A linked GL shader program; owns the GL object.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false with `error` set (the GL info log) on failure.
  bool build(const char* vertexSource, const char* fragmentSource, std::string* error);
  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace kb
